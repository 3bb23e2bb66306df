// The composer under a few sent messages, in both languages and themes, without a server.
import { QueryClient, QueryClientProvider, useQuery } from '@tanstack/react-query';
import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import { Toaster } from 'sonner';
import '../../../src/styles/fonts.css';
import './preview.css';
import { languageTables } from '../../../src/app/texts';
import { changeLanguage, setUpLanguage } from '../../../src/foundation/i18n/i18n';
import { SESSION_KEY } from '../../../src/foundation/query/queryKeys';
import { chatKeys, chatRoleKeys, teamLookupKeys, visibleMessages, type ChatMessage, type Conversation } from '../../../src/conversations/model';
import { MessageRow, MessageRowEnvironmentContext } from '../../../src/conversations/render';
import { Composer } from '../../../src/conversations/composer/Composer';
import { casesMentionQuery, clientsMentionQuery } from '../../../src/conversations/composer/mentions/recordQueries';

const params = new URLSearchParams(location.search);
if (params.get('theme') === 'dark') document.documentElement.classList.add('dark');

const ME = '1';
const members = [
  { id: '2', name: 'سارة العتيبي', chat_id: '90', role_system_chats: [{ id: 'r1', color: '#0e9f6e', order: 1 }] },
  { id: '3', name: 'Omar Haddad', chat_id: '91', role_system_chats: [{ id: 'r2', color: '#c2410c', order: 1 }] },
  { id: '4', name: 'Sami Khoury', chat_id: '92', role_system_chats: [] },
  { id: ME, name: 'Lina Nasser', chat_id: null, role_system_chats: [] },
];
const roles = [
  { id: '7', name: 'المحامون', color: '#7c3aed', order: 1 },
  { id: '8', name: 'Paralegals', color: '#0284c7', order: 2 },
];
const taskThread = params.get('thread') === 'task';
const conversation: Conversation = taskThread
  ? { id: '40', name: 'مراجعة العقد', chat_id: '10', task_id: '77', storage_space_id: '5' }
  : { id: '10', name: 'فريق القضايا', is_group: true, storage_space_id: '5' };
const replyTarget: ChatMessage = { id: 'm5', sender_id: '3', sender: { id: '3', name: 'Omar Haddad' }, content: '<p>Can someone check the lease dates before Sunday?</p>', created_at: new Date().toISOString() };

const client = new QueryClient({ defaultOptions: { queries: { staleTime: Infinity, retry: false } } });
const role = { name: 'Lawyer', role_permissions: [{ tab: { name: 'Task' }, permission: { can_get: true, can_update: true } }] };
client.setQueryData(SESSION_KEY, { data: { member_id: ME, display_name: 'Lina Nasser', email: 'l@demo.test', workspace_type: 'legal', is_owner: true, role } });
client.setQueryData(teamLookupKeys.lookup(null), members);
client.setQueryData(teamLookupKeys.lookup('10'), members);
client.setQueryData(clientsMentionQuery('').queryKey, [
  { id: 1, name: 'شركة الأفق للتجارة', type: 'company' },
  { id: 2, name: 'Nadia Farouk', type: 'individual' },
]);
client.setQueryData(casesMentionQuery('').queryKey, [{ id: 9, name: 'قضية الإيجار 2026/114' }]);
client.setQueryData(chatRoleKeys.list(), roles);
client.setQueryData(chatKeys.timeline(conversation.id), { pages: [{ data: [], nextPage: undefined, lastMessage: undefined, hasNextPage: false }], pageParams: [-1] });

const environment = { provided: true, members: new Map(members.map((member) => [member.id, member])), onReply: () => undefined };

function Timeline() {
  const { data } = useQuery({ queryKey: chatKeys.timeline(conversation.id), queryFn: () => Promise.reject(new Error('preview')), staleTime: Infinity });
  const messages = [...visibleMessages(data)].reverse();
  return (
    <div className="min-h-0 flex-1 overflow-y-auto" data-testid="preview-timeline">
      {messages.map((message, index) => (
        <MessageRow key={message.temp_id || String(message.id)} message={message} previous={index > 0 ? messages[index - 1] : null} conversation={conversation} currentMemberId={ME} chatType="groups" firstUnreadId={null} highlighted={false} />
      ))}
    </div>
  );
}

function Preview() {
  const [replyTo, setReplyTo] = useState<ChatMessage | null>(params.get('reply') === '1' ? replyTarget : null);
  return (
    <QueryClientProvider client={client}>
      <MessageRowEnvironmentContext.Provider value={environment}>
        <main className="mx-auto flex h-screen max-w-[900px] flex-col bg-surface-2 dark:bg-[#18181c]" data-testid="preview">
          <Timeline />
          <Composer conversation={conversation} replyTo={replyTo} onClearReply={() => setReplyTo(null)} />
        </main>
        <Toaster position="top-center" richColors />
      </MessageRowEnvironmentContext.Provider>
    </QueryClientProvider>
  );
}

void setUpLanguage(languageTables).then(() => changeLanguage(params.get('lng') === 'en' ? 'en' : 'ar')).then(() => {
  createRoot(document.getElementById('root')!).render(<Preview />);
});
