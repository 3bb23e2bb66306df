export { registerGroupDialogs } from './registerGroupDialogs';
export { addMembersModalId, INVITE_MODAL } from './modalIds';
export { canRemoveParticipant, panelGroups, participantIds, withoutParticipant, type PanelEntry } from './membership';
