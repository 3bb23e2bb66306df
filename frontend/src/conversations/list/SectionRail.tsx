import * as ContextMenu from '@radix-ui/react-context-menu';
import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import * as Tooltip from '@radix-ui/react-tooltip';
import { Briefcase, CheckCheck, CircleUserRound, LogOut, MessageCircle, Repeat, Scale, SquarePlus, UserCog, Users, type LucideIcon } from 'lucide-react';
import { forwardRef, Fragment, type ComponentPropsWithoutRef, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { useModalStack } from '../../foundation/shell/modalStack';
import { canOpenModal } from '../../foundation/shell/ModalHost';
import { useSession } from '../../session/session';
import { useLogout } from '../../session/useLogout';
import { useWorkspace } from '../../session/workspaceStore';
import { CountBadge } from './CountBadge';
import { useActiveConversation, useMarkAllReadByType } from './fromModel';
import { menuContent, menuItem, menuLabel, menuSeparator } from './menuStyles';
import { activeTabOf, railTabs, type RailTab, type RailTabId } from './railTabs';
import { RAIL_WIDTH } from './listWidth';
import { Tip } from './Tip';
import { UnreadShortcuts } from './UnreadShortcuts';
import { useDir } from './useDir';

export { CREATE_GROUP_MODAL } from './modalIds';
import { CREATE_GROUP_MODAL } from './modalIds';

const ICONS: Record<RailTabId, LucideIcon> = {
  chat: MessageCircle,
  groups: Users,
  cases: Briefcase,
  'create-group': SquarePlus,
  profile: CircleUserRound,
  logout: UserCog,
};

type TabButtonProps = ComponentPropsWithoutRef<'button'> & { tab: RailTab; label: string; unreadLabel: string; icon: LucideIcon; active: boolean };

const TabButton = forwardRef<HTMLButtonElement, TabButtonProps>(function TabButton({ tab, label, unreadLabel, icon: Icon, active, ...rest }, ref) {
  return (
    <button
      ref={ref}
      type="button"
      data-testid={`rail-tab-${tab.id}`}
      data-active={active || undefined}
      aria-current={active ? 'page' : undefined}
      {...rest}
      className={`group relative flex w-[64px] flex-col-reverse items-center gap-1 rounded-xl py-2 text-[10.5px] leading-tight font-medium outline-none transition-colors focus-visible:ring-2 focus-visible:ring-white/70 ${
        active ? 'bg-white/15 text-white' : 'text-white/65 hover:bg-white/10 hover:text-white'
      }`}
    >
      {/* The label comes first so the spoken name starts with the word on screen; drawn under the icon. */}
      <span className="line-clamp-2 w-full px-0.5 text-center break-words">{label}</span>
      <span className="relative">
        <Icon className="size-[22px]" strokeWidth={active ? 2.2 : 1.8} aria-hidden />
        <CountBadge count={tab.badge} tone="danger" label={unreadLabel} className="absolute -end-3 -top-2 ring-2 ring-brand-night" />
      </span>
      {active && <span aria-hidden className="absolute inset-y-2 -start-[7px] w-1 rounded-e-full bg-white" />}
    </button>
  );
});

/** The vertical strip of sections at the start of the chat view; `extra` adds section buttons after the cases. */
export function SectionRail({ extra }: { extra?: (side: 'left' | 'right') => ReactNode } = {}) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const workspace = useWorkspace();
  const { session, hasChatPermission } = useSession();
  const current = useActiveConversation((state) => state.currentChatContent);
  const setSection = useActiveConversation((state) => state.setSection);
  const openModal = useModalStack((state) => state.open);
  const { mutate: markAllRead } = useMarkAllReadByType();
  const { handleLogout, isLoggingOut } = useLogout();
  const tabs = railTabs(session as Parameters<typeof railTabs>[0], hasChatPermission('manage_groups') && canOpenModal(CREATE_GROUP_MODAL));
  const activeTab = activeTabOf(current);
  const dir = useDir();
  const side = dir === 'rtl' ? 'left' : 'right';

  const iconOf = (tab: RailTab) => (tab.id === 'cases' && session?.workspace_type === 'legal' ? Scale : ICONS[tab.id]);

  const onClick = (tab: RailTab) => {
    if (tab.id === 'chat' || tab.id === 'groups' || tab.id === 'cases') setSection(tab.id);
    else if (tab.id === 'create-group') openModal(CREATE_GROUP_MODAL);
    else if (tab.id === 'profile') navigate(`/w/${workspace?.domain ?? ''}/profile`);
  };

  const renderTab = (tab: RailTab) => {
    const label = t(tab.labelKey);
    const button = (extra: ComponentPropsWithoutRef<'button'> = {}) => (
      <TabButton tab={tab} label={label} unreadLabel={t('Chat.unreadCount', { count: tab.badge })} icon={iconOf(tab)} active={tab.id === activeTab} onClick={() => onClick(tab)} {...extra} />
    );
    if (tab.id === 'logout') {
      return (
        <DropdownMenu.Root key={tab.id}>
          <Tip label={label} side={side}>
            <DropdownMenu.Trigger asChild>{button({ onClick: undefined })}</DropdownMenu.Trigger>
          </Tip>
          <DropdownMenu.Portal>
            <DropdownMenu.Content side={side} align="end" sideOffset={10} className={menuContent} data-testid="account-menu">
              <DropdownMenu.Label className={menuLabel}>{label}</DropdownMenu.Label>
              <DropdownMenu.Item className={menuItem} onSelect={() => navigate('/workspaces/select-account')}>
                <Repeat className="size-4" aria-hidden />
                {t('userDropDown.My Accounts')}
              </DropdownMenu.Item>
              <DropdownMenu.Separator className={menuSeparator} />
              <DropdownMenu.Item className={menuItem} disabled={isLoggingOut} onSelect={() => void handleLogout()} data-testid="rail-logout">
                <LogOut className="size-4" aria-hidden />
                {t('userDropDown.Logout')}
              </DropdownMenu.Item>
            </DropdownMenu.Content>
          </DropdownMenu.Portal>
        </DropdownMenu.Root>
      );
    }
    const kind = tab.kind;
    if (!kind) {
      return (
        <Tip key={tab.id} label={label} side={side}>
          {button()}
        </Tip>
      );
    }
    return (
      <ContextMenu.Root key={tab.id}>
        <Tip label={label} side={side}>
          <ContextMenu.Trigger asChild>{button()}</ContextMenu.Trigger>
        </Tip>
        <ContextMenu.Portal>
          <ContextMenu.Content className={menuContent} data-testid={`mark-read-menu-${tab.id}`}>
            <ContextMenu.Label className={menuLabel}>{label}</ContextMenu.Label>
            <ContextMenu.Separator className={menuSeparator} />
            <ContextMenu.Item className={menuItem} onSelect={() => markAllRead(kind)} data-testid="mark-as-read">
              <CheckCheck className="size-4" aria-hidden />
              {t('Chat.Mark as read')}
            </ContextMenu.Item>
          </ContextMenu.Content>
        </ContextMenu.Portal>
      </ContextMenu.Root>
    );
  };

  const top = tabs.filter((tab) => !tab.bottom);
  const bottom = tabs.filter((tab) => tab.bottom);
  return (
    <Tooltip.Provider>
      <nav
        aria-label={t('Chat.sections')}
        data-testid="section-rail"
        style={{ width: RAIL_WIDTH }}
        className="flex h-full shrink-0 flex-col items-center gap-1 overflow-y-auto bg-brand-night py-3 dark:bg-[#141418]"
      >
        {top.map((tab) =>
          tab.id === 'chat' ? (
            <div key={tab.id} className="flex flex-col items-center gap-1">
              {renderTab(tab)}
              <UnreadShortcuts side={side} />
              <span aria-hidden className="my-1 h-px w-10 bg-white/15" />
            </div>
          ) : tab.id === 'cases' ? (
            <Fragment key={tab.id}>
              {renderTab(tab)}
              {extra?.(side)}
            </Fragment>
          ) : (
            renderTab(tab)
          ),
        )}
        <div className="mt-auto flex flex-col items-center gap-1 pt-2">{bottom.map(renderTab)}</div>
      </nav>
    </Tooltip.Provider>
  );
}
