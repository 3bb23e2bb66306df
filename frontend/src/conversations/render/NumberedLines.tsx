/** Lines with their numbers, laid out left to right; each line orders its own letters. */
export function NumberedLines({ lines, clip = true }: { lines: readonly string[]; clip?: boolean }) {
  return (
    <ol dir="ltr" className="m-0 list-none p-0 font-mono text-[12.5px] leading-5 text-ink-2 dark:text-zinc-300">
      {lines.map((line, index) => (
        <li key={index} className="flex gap-3">
          <span className="w-8 shrink-0 text-end text-ink-3 select-none">{index + 1}</span>
          <span className={`min-w-0 flex-1 text-left [unicode-bidi:plaintext] ${clip ? 'truncate' : 'break-words whitespace-pre-wrap'}`}>{line}</span>
        </li>
      ))}
    </ol>
  );
}
