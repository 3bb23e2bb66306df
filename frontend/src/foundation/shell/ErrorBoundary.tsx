import { Component, type ErrorInfo, type ReactNode } from 'react';
import { RotateCw } from 'lucide-react';
import { translate } from '../i18n/i18n';
import { LogoMark } from '../ui/Logo';

interface State {
  error: Error | null;
}

export class ErrorBoundary extends Component<{ children: ReactNode }, State> {
  state: State = { error: null };

  static getDerivedStateFromError(error: Error): State {
    return { error };
  }

  componentDidCatch(error: Error, info: ErrorInfo): void {
    console.error('Error caught by boundary:', error, info);
  }

  render() {
    const { error } = this.state;
    if (!error) return this.props.children;
    return (
      <div role="alert" className="flex min-h-full flex-col items-center justify-center gap-4 p-8 text-center">
        <LogoMark className="size-14" />
        <h1 className="text-lg font-semibold text-ink">{error.message || translate('general.somethingWentWrong')}</h1>
        <pre dir="ltr" className="max-h-64 max-w-2xl overflow-auto rounded-lg bg-white p-3 text-start text-xs text-ink-2 shadow-sm">
          {error.stack}
        </pre>
        <button
          type="button"
          onClick={() => window.location.reload()}
          className="inline-flex items-center gap-2 rounded-xl bg-primary px-4 py-2.5 font-semibold text-white hover:bg-primary-hover focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-primary"
        >
          <RotateCw className="size-4" />
          {translate('general.back')}
        </button>
      </div>
    );
  }
}
