import { useEffect, useRef } from 'react';
import type { Track } from 'livekit-client';

/** Draws a video track; the element is handed back to the track when the view goes. */
export function VideoView({ track, mirrored, className = '', label }: { track: Track; mirrored?: boolean; className?: string; label?: string }) {
  const ref = useRef<HTMLVideoElement>(null);
  useEffect(() => {
    const element = ref.current;
    if (!element) return;
    track.attach(element);
    return () => {
      track.detach(element);
    };
  }, [track]);
  return <video ref={ref} muted playsInline autoPlay aria-label={label} className={`${className} ${mirrored ? '-scale-x-100' : ''}`} />;
}
