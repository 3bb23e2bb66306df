// Message rendering: the timeline row and the rules behind it.
export { MessageRow, rowPropsEqual, type MessageRowProps } from './MessageRow';
export { MessageRowProvider, MessageRowEnvironmentContext, useRowEnvironment, type MessageRowEnvironment, type MessageRowProviderProps } from './environment';
export { needsDaySeparator, startsBlock, messageDate, BLOCK_GAP_SECONDS } from './grouping';
export { blockTime, clockTime } from './times';
export { messageHtml, renderMessageContent, hasMarkup } from './content';
export { toggleReaction, hasReacted } from './reactions';
export { formatAttachmentSize } from './files';
export { imageGridCells } from './imageGrid';
export { MessageContent } from './MessageContent';
export { SenderAvatar } from './SenderAvatar';
