export { registerRecordModals } from './recordModals';
export { caseViewId, memberCardId } from './ids';
