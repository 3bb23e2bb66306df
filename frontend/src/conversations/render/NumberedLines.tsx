/** Lines with their numbers, read left to right whatever the page direction. */
export function NumberedLines({ lines, clip = true }: { lines: readonly string[]; clip?: boolean }) {
  return (
    <ol dir="ltr" className="m-0 list-none p-0 font-mono text-[12.5px] leading-5 text-ink-2 dark:text-zinc-300">
      {lines.map((line, index) => (
        <li key={index} className="flex gap-3">
          <span className="w-8 shrink-0 text-end text-ink-3 select-none dark:text-zinc-500">{index + 1}</span>
          <span className={clip ? 'min-w-0 flex-1 truncate' : 'min-w-0 flex-1 break-words whitespace-pre-wrap'} dir="auto">{line}</span>
        </li>
      ))}
    </ol>
  );
}
