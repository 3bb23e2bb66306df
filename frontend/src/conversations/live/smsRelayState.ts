// What the SMS relay events leave for the SMS inbox to show: the linking QR value, whether the
// QR dialog is open, and the SMS workflow.
import { create } from 'zustand';

export interface SmsRelayState {
  qrValue: string | null;
  qrDialogOpen: boolean;
  workflow: unknown;
  setQrValue(value: string | null): void;
  setQrDialogOpen(open: boolean): void;
  setWorkflow(workflow: unknown): void;
}

export const useSmsRelayState = create<SmsRelayState>((set) => ({
  qrValue: null,
  qrDialogOpen: false,
  workflow: null,
  setQrValue: (qrValue) => set({ qrValue }),
  setQrDialogOpen: (qrDialogOpen) => set({ qrDialogOpen }),
  setWorkflow: (workflow) => set({ workflow }),
}));
