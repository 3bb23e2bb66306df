import * as Tooltip from '@radix-ui/react-tooltip';
import type { ReactNode } from 'react';

/** A label on hover and focus; the rail shows every tab's name this way. */
export function Tip({ label, side = 'right', children }: { label: string; side?: 'right' | 'left' | 'top' | 'bottom'; children: ReactNode }) {
  return (
    <Tooltip.Root delayDuration={250}>
      <Tooltip.Trigger asChild>{children}</Tooltip.Trigger>
      <Tooltip.Portal>
        <Tooltip.Content
          side={side}
          sideOffset={8}
          className="z-[60] rounded-md bg-ink px-2 py-1 text-xs font-medium text-white shadow-lg select-none dark:bg-white dark:text-ink"
        >
          {label}
          <Tooltip.Arrow className="fill-ink dark:fill-white" />
        </Tooltip.Content>
      </Tooltip.Portal>
    </Tooltip.Root>
  );
}

