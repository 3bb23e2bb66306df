import { toast as sonner } from 'sonner';

export const toast = {
  success: (text: string) => sonner.success(text),
  error: (text: string) => sonner.error(text),
  warning: (text: string, duration?: number) => sonner.warning(text, { duration }),
  info: (text: string) => sonner.info(text),
  loading: (text: string) => sonner.loading(text),
  promise<T>(operation: Promise<T>, texts: { loading: string; success: string | ((value: T) => string); error: string | ((error: unknown) => string) }) {
    sonner.promise(operation, texts);
    return operation;
  },
};
