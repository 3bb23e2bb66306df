import { useState } from 'react';
import { SmsGroupHeader } from './SmsGroupHeader';
import { SmsParticipants } from './SmsParticipants';
import { SmsTimeline } from './SmsTimeline';
import type { SmsGroup } from './rules';

/** The open group: its header, its messages and, on demand, its participants. */
export function SmsGroupPane({ group, seesAll }: { group: SmsGroup; seesAll: boolean }) {
  const [participants, setParticipants] = useState(false);
  return (
    <div className="flex h-full min-w-0 flex-1" data-testid="sms-group-pane" data-group={group.id}>
      <section className="flex min-w-0 flex-1 flex-col bg-surface-2 dark:bg-[#18181c]">
        <SmsGroupHeader group={group} seesAll={seesAll} participantsOpen={participants} onToggleParticipants={() => setParticipants((open) => !open)} />
        <SmsTimeline group={group} seesAll={seesAll} />
      </section>
      {participants && <SmsParticipants group={group} onClose={() => setParticipants(false)} />}
    </div>
  );
}
