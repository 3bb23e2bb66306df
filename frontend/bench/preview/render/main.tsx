// A page of message rows in both languages and themes, for looking at them without a server.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { createRoot } from 'react-dom/client';
import '../../../src/styles/fonts.css';
import './preview.css';
import { uploadStore } from '../../../src/conversations/delivery/uploadStore';
import { languageTables } from '../../../src/app/texts';
import { changeLanguage, setUpLanguage } from '../../../src/foundation/i18n/i18n';
import type { ChatMessage, Conversation } from '../../../src/conversations/model/types';
import { MessageRowEnvironmentContext } from '../../../src/conversations/render/environment';
import { MessageRow } from '../../../src/conversations/render/MessageRow';
import { PREVIEW_MEMBER_ID, previewMembers, previewMessages } from './fixtures';

const params = new URLSearchParams(location.search);
if (params.get('theme') === 'dark') document.documentElement.classList.add('dark');

const conversation: Conversation = { id: '10', name: 'فريق القضايا', is_group: true, storage_space_id: '5' };
const files = [new File(['x'.repeat(2_400_000)], 'signed-copy.pdf', { type: 'application/pdf' })];
const stamp = '<svg xmlns="http://www.w3.org/2000/svg" width="600" height="300"><rect width="600" height="300" fill="#e0e7ff"/><circle cx="300" cy="150" r="90" fill="none" stroke="#4f46e5" stroke-width="14"/></svg>';
const failed = [new File([stamp], 'stamp.svg', { type: 'image/svg+xml' })];
const messages: ChatMessage[] = previewMessages.map((message) =>
  message.temp_id === 'temp_preview_up' ? { ...message, attachments: files } : message.temp_id === 'temp_preview_fail' ? { ...message, attachments: failed } : message,
);
// Upload states as the delivery would leave them; marked in flight so nothing is sent from here.
for (const [tempId, state] of [
  ['temp_preview_up', { isPending: true, progress: { total: 100, loaded: 62, percentage: 62 } }],
  ['temp_preview_fail', { isPending: false, error: 'Network Error' }],
] as const) {
  uploadStore.set(tempId, state);
  uploadStore.setInFlight(tempId, true);
}

const environment = { provided: true, members: previewMembers, onReply: (message: ChatMessage) => console.info('reply to', message.id) };

function Preview() {
  return (
    <QueryClientProvider client={new QueryClient()}>
      <MessageRowEnvironmentContext.Provider value={environment}>
        <main className="mx-auto min-h-full max-w-[900px] bg-surface pb-6 dark:bg-[#1d1d21]" data-testid="preview">
          {messages.map((message, index) => (
            <MessageRow
              key={message.id || message.temp_id}
              message={message}
              previous={index > 0 ? messages[index - 1] : null}
              conversation={conversation}
              currentMemberId={PREVIEW_MEMBER_ID}
              chatType="groups"
              firstUnreadId="m9"
              highlighted={message.id === 'm7' && params.get('highlight') === '1'}
            />
          ))}
        </main>
      </MessageRowEnvironmentContext.Provider>
    </QueryClientProvider>
  );
}

void setUpLanguage(languageTables).then(() => changeLanguage(params.get('lng') === 'en' ? 'en' : 'ar')).then(async () => {
  const bench = Number(params.get('bench'));
  if (bench > 0) {
    const { runBench } = await import('./bench');
    (window as unknown as { __renderBench: unknown }).__renderBench = runBench(bench);
    return;
  }
  createRoot(document.getElementById('root')!).render(<Preview />);
});
