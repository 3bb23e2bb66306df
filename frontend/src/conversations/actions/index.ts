// Message actions: the public face for other areas (threads add their menu items here).
export { registerMessageAction, type ExtraMessageAction, type MessageActionContext } from './actionList';
export { timelineOf } from './messageWrites';
