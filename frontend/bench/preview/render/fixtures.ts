// A day and a half of a bilingual team conversation, covering every kind of row.
import type { ChatMember, ChatMessage } from '../../../src/conversations/model/types';

const ME = '1';
const SARA = { id: '2', name: 'سارة العتيبي', email: 's@demo.test' };
const OMAR = { id: '3', name: 'Omar Haddad', email: 'o@demo.test' };
const ME_SENDER = { id: ME, name: 'Lina Nasser', email: 'l@demo.test' };

export const PREVIEW_MEMBER_ID = ME;

export const previewMembers = new Map<string, ChatMember>([
  ['2', { id: '2', name: SARA.name, chat_id: '90', role_system_chats: [{ id: 'r1', color: '#0e9f6e', order: 1 }] }],
  ['3', { id: '3', name: OMAR.name, chat_id: '91', role_system_chats: [{ id: 'r2', color: '#c2410c', order: 1 }] }],
  [ME, { id: ME, name: ME_SENDER.name, chat_id: null, role_system_chats: [] }],
]);

function at(daysAgo: number, hours: number, minutes: number): string {
  const now = new Date();
  return new Date(now.getFullYear(), now.getMonth(), now.getDate() - daysAgo, hours, minutes).toISOString();
}

const img = (name: string) => ({ path: `./img/${name}.svg`, mime_type: 'image/svg+xml', file_size: 48213 });
const mention = (id: string, name: string) =>
  `<span class="mention custom-mention" data-mention-suggestion-char="@" data-mention-type="member" data-label="${name}" data-id="${id}">@${name}</span>`;
const roleMention = `<span class="mention custom-mention" data-mention-suggestion-char="@" data-mention-type="chatRole" data-label="المحامون" data-id="7" data-color="#7c3aed" style="--chat-role-color: #7c3aed">@المحامون</span>`;

export const previewMessages: ChatMessage[] = [
  { id: 's1', is_system_message: true, sender: null, created_at: at(2, 9, 0), metadata: { system_message_type: 'MEMBER_ADDED', actor_name: SARA.name, actor_member_id: '2', target_name: OMAR.name, target_member_id: '3' } },
  { id: 'm1', sender_id: '2', sender: SARA, created_at: at(2, 9, 5), content: '<p>صباح الخير يا فريق! مرحباً بعمر معنا في قضية <strong>شركة الأفق</strong>.</p>', reacts: [{ react: '👍', count: 2, participants: [{ id: ME, name: 'Lina' }, { id: '3', name: 'Omar' }] }, { react: '🎉', count: 1, participants: [{ id: '3', name: 'Omar' }] }] },
  { id: 'm2', sender_id: '2', sender: SARA, created_at: at(2, 9, 7), content: '<p>سأرفع مسودة العقد بعد قليل.</p>' },
  { id: 'm3', sender_id: '3', sender: OMAR, created_at: at(2, 9, 20), content: 'Thanks Sara! Quick notes:\n- **Clause 4** needs a &&termination date&&\n- check `penalty_rate`\n\n> The tenant shall notify in writing.', updated_at: at(2, 9, 25) },
  { id: 'm4', sender_id: '2', sender: SARA, created_at: at(2, 10, 2), content: '<p>المسودة والمرفقات:</p>', attachments: [
    { path: './files/%D8%B9%D9%82%D8%AF-%D8%A7%D9%84%D8%A5%D9%8A%D8%AC%D8%A7%D8%B1.pdf', mime_type: 'application/pdf', file_size: 348160 },
    { path: './files/Lease-Notes.docx', mime_type: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document', file_size: 28734 },
    { path: './files/evidence.zip', mime_type: 'application/gzip', file_size: 8_912_345 },
  ] },
  { id: 's2', is_system_message: true, sender: null, created_at: at(2, 11, 0), metadata: { system_message_type: 'THREAD_CREATED', actor_name: OMAR.name, actor_member_id: '3', new_value: 'Clause 4 review', thread_id: '55' } },
  { id: 'm5', sender_id: '3', sender: OMAR, created_at: at(1, 14, 0), content: '', attachments: [img('site-1'), img('site-2'), img('site-3'), img('site-4')] },
  { id: 'm6', sender_id: ME, sender: ME_SENDER, created_at: at(1, 14, 3), content: `<p>${mention('3', OMAR.name)} the photos look great, can you add the hearing notes?</p>`, reply_to: { id: 'm5', content: '', sender: { id: '3', name: OMAR.name }, attachments: [img('site-1')] } },
  { id: 'm7', sender_id: '3', sender: OMAR, created_at: at(1, 14, 10), content: '', attachments: [{ path: './files/hearing-notes.txt', mime_type: 'text/plain', file_size: 612 }], mentions: [{ id: ME, name: 'Lina' }] },
  { id: 'm8', sender_id: '3', sender: OMAR, created_at: at(0, 8, 40), content: '', forwarded_from: { id: 'x1', content: '<p>تم تأجيل الجلسة إلى <u>الأحد القادم</u> الساعة العاشرة.</p>', created_at: at(3, 16, 12), chat: { id: '12', name: 'قضية شركة الأفق', case_id: '4' } } },
  { id: 'm9', sender_id: '2', sender: SARA, created_at: at(0, 9, 15), content: `<p>${roleMention} ${mention(ME, 'Lina Nasser')} يرجى مراجعة البند الرابع قبل الظهر 🙏</p>`, mentions: [{ id: ME, name: 'Lina' }], reply_to: { id: 'm3', content: 'Thanks Sara! Quick notes: Clause 4 needs a termination date', sender: { id: '3', name: OMAR.name } } },
  { id: 'm10', sender_id: '2', sender: SARA, created_at: at(0, 9, 16), content: '<p>صورتان من الموقع:</p>', attachments: [img('site-5'), img('site-6')], reacts: [{ react: '❤️', count: 1, participants: [{ id: ME, name: 'Lina' }] }] },
  { id: 's3', is_system_message: true, sender: null, created_at: at(0, 9, 30), content: '', metadata: { system_message_type: 'CHAT_CREATED' } },
  { id: 'm11', sender_id: '9', sender: { id: '9', name: 'Sentry' }, created_at: at(0, 9, 40), content: '**Error**: `TypeError: x is undefined` in billing job', metadata: { source: 'sentry' } },
  { id: '', temp_id: 'temp_preview_up', sender_id: ME, sender: ME_SENDER, created_at: at(0, 9, 50), content: '<p>Uploading the signed copy…</p>', attachments: [] },
  { id: '', temp_id: 'temp_preview_fail', sender_id: ME, sender: ME_SENDER, created_at: at(0, 9, 51), content: '<p>And the stamp scan</p>', attachments: [] },
];

export const HEARING_NOTES = [
  'Hearing: Commercial Court, room 3',
  '',
  'Judge asked for the original lease',
  'Opposing counsel requested a two-week delay; we objected on the grounds that the tenant had been notified in writing on three separate occasions before the deadline',
  'Next session: Sunday 10:00',
  '',
  'Bring: stamped copy, payment receipts',
  'Witness list due Thursday',
].join('\n');
