import { BADGE_CLASSES, badgeTone, fileExtension } from './files';

export function FileBadge({ name, mime }: { name: string; mime: string }) {
  return (
    <span className={`inline-flex size-10 shrink-0 items-center justify-center rounded-lg text-[10px] font-bold tracking-wide ${BADGE_CLASSES[badgeTone(mime)]}`} aria-hidden>
      {fileExtension(name)}
    </span>
  );
}
