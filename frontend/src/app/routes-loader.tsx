import { Spinner } from '../foundation/ui/Spinner';

/** Full-screen spinner while a route bundle loads. */
export default function RouteLoader() {
  return (
    <div className="fixed inset-0 z-40 flex items-center justify-center bg-surface-2">
      <Spinner className="size-9 text-primary" label="loading" />
    </div>
  );
}
