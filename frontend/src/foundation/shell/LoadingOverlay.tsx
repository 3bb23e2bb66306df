import { Spinner } from '../ui/Spinner';

export function LoadingOverlay({ transparent = false, testId }: { transparent?: boolean; testId?: string }) {
  return (
    <div data-testid={testId} className={`fixed inset-0 z-[100] flex items-center justify-center ${transparent ? 'bg-transparent' : 'bg-surface-2'}`}>
      <Spinner className="size-10 text-primary" label="loading" />
    </div>
  );
}
