// "Replying as:" and the reply field. A failed send keeps the text.
import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { Check, ChevronDown, SendHorizontal } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from '../../foundation/shell/toast';
import { menuContent, menuItem } from '../list/menuStyles';
import { channelFailure, useChooseSender, useSendReply, useSenderOptions } from './queries';
import { failureText } from './rules';

const MAX = 4096;

export function ReplyComposer({ conversationId }: { conversationId: string }) {
  const { t } = useTranslation();
  const [text, setText] = useState('');
  const options = useSenderOptions(conversationId);
  const choose = useChooseSender(conversationId);
  const send = useSendReply(conversationId);
  const roles = options.data?.roles ?? [];
  const current = roles.find((role) => String(role.id) === String(options.data?.current_role_id ?? ''));
  const defaultName = options.data?.default_name ?? '';
  const fail = (error: unknown, fallback: string) => toast.error(failureText(channelFailure(error), t('Channels.noKindPermission'), fallback));

  const submit = () => {
    const content = text.trim();
    if (!content || send.isPending) return;
    send.mutate(content, {
      onSuccess: () => setText(''),
      onError: (error) => fail(error, t('Channels.sendFailed')),
    });
  };

  return (
    <div className="border-t border-line bg-white px-4 py-2.5 dark:border-white/10 dark:bg-[#1f1f24]" data-testid="channel-composer">
      <div className="mb-1.5 flex items-center gap-1.5 text-xs text-ink-3 dark:text-white/55">
        <span>{t('Channels.replyingAs')}</span>
        <DropdownMenu.Root>
          <DropdownMenu.Trigger
            data-testid="replying-as"
            disabled={options.isPending || choose.isPending}
            className="flex items-center gap-1 rounded-md px-1.5 py-0.5 font-semibold text-ink outline-none hover:bg-surface-2 focus-visible:ring-2 focus-visible:ring-primary disabled:opacity-60 dark:text-white dark:hover:bg-white/10"
          >
            <bdi>{current?.name ?? defaultName}</bdi>
            <ChevronDown className="size-3.5" aria-hidden />
          </DropdownMenu.Trigger>
          <DropdownMenu.Portal>
            <DropdownMenu.Content className={menuContent} align="start" side="top" sideOffset={6}>
              {[{ id: null as string | null, name: defaultName }, ...roles.map((role) => ({ id: String(role.id), name: role.name }))].map((option) => {
                const selected = (option.id ?? '') === String(options.data?.current_role_id ?? '');
                return (
                  <DropdownMenu.Item
                    key={option.id ?? 'default'}
                    className={menuItem}
                    data-testid="sender-option"
                    onSelect={() => choose.mutate(option.id, { onError: (error) => fail(error, t('Channels.sendFailed')) })}
                  >
                    <Check className={`size-4 ${selected ? '' : 'invisible'}`} aria-hidden />
                    <bdi>{option.name}</bdi>
                  </DropdownMenu.Item>
                );
              })}
            </DropdownMenu.Content>
          </DropdownMenu.Portal>
        </DropdownMenu.Root>
      </div>
      <div className="flex items-end gap-2">
        <textarea
          rows={1}
          maxLength={MAX}
          value={text}
          disabled={send.isPending}
          placeholder={t('Channels.typeMessage')}
          aria-label={t('Channels.typeMessage')}
          data-testid="channel-reply"
          onChange={(event) => setText(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing) {
              event.preventDefault();
              submit();
            }
          }}
          className="max-h-40 min-h-10 flex-1 resize-none rounded-xl border border-line bg-surface-2 px-3 py-2 text-sm outline-none focus:border-primary disabled:opacity-60 dark:border-white/10 dark:bg-white/5"
        />
        <button
          type="button"
          onClick={submit}
          disabled={!text.trim() || send.isPending}
          aria-label={t('Channels.send')}
          data-testid="channel-send"
          className="flex size-10 items-center justify-center rounded-xl bg-primary text-white hover:bg-primary-hover disabled:opacity-50"
        >
          <SendHorizontal className="size-5 rtl:-scale-x-100" aria-hidden />
        </button>
      </div>
    </div>
  );
}
