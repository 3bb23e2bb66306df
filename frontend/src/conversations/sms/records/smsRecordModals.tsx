// The office records an SMS opens or creates, on the modal host: the appointment view and the
// case, task and appointment forms. Tasks open in the threads area's task view.
import { lazy, Suspense } from 'react';
import { registerModal } from '../../../foundation/shell/ModalHost';

export const EVENT_VIEW_PREFIX = 'event_detail_';
export const CREATE_PREFIXES = { case: 'create_case?sms_message_id=', task: 'create_task?sms_message_id=', event: 'create_event?sms_message_id=' } as const;
export type CreateKind = keyof typeof CREATE_PREFIXES;

/** The id after a prefix, or undefined when the modal id is not one of ours or names nothing. */
export function idAfter(modalId: string, prefix: string): string | undefined {
  if (!modalId.startsWith(prefix)) return undefined;
  const id = modalId.slice(prefix.length);
  return /^[0-9A-Za-z_-]+$/.test(id) ? id : undefined;
}

export function createKindOf(modalId: string): { kind: CreateKind; messageId: string } | undefined {
  for (const kind of Object.keys(CREATE_PREFIXES) as CreateKind[]) {
    const messageId = idAfter(modalId, CREATE_PREFIXES[kind]);
    if (messageId) return { kind, messageId };
  }
  return undefined;
}

const EventView = lazy(() => import('./EventView'));
const CreateFromSms = lazy(() => import('./CreateFromSms'));

let registered = false;

export function registerSmsRecordModals(): void {
  if (registered) return;
  registered = true;
  registerModal({
    matches: (id) => idAfter(id, EVENT_VIEW_PREFIX) !== undefined,
    render: (id) => (
      <Suspense fallback={null}>
        <EventView id={id} eventId={idAfter(id, EVENT_VIEW_PREFIX)!} />
      </Suspense>
    ),
  });
  registerModal({
    matches: (id) => createKindOf(id) !== undefined,
    render: (id) => {
      const target = createKindOf(id)!;
      return (
        <Suspense fallback={null}>
          <CreateFromSms id={id} kind={target.kind} messageId={target.messageId} />
        </Suspense>
      );
    },
  });
}
