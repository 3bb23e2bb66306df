export function FormError({ message }: { message?: string }) {
  if (!message) return null;
  return (
    <p role="alert" data-testid="form-error" className="rounded-lg bg-rose-50 px-3 py-2 text-[13px] font-medium text-destructive">
      {message}
    </p>
  );
}
