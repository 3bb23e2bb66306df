import { useEffect, useRef, useState } from 'react';
import { useMutation, useQueryClient } from '@tanstack/react-query';
import { useConnectionStatus } from '../../realtime/useRealtime';
import { afterReconnect } from '../delivery/reconnect';
import { catchUpTimeline, chatKeys } from '../model';
import { useVisited, type VisitedKind } from './visited';

/** A number that grows on every visibility change and on every reconnect after the first connection. */
function useCatchUpTick(): number {
  const { isConnected } = useConnectionStatus();
  const [tick, setTick] = useState(0);
  const wasConnected = useRef(false);
  useEffect(() => {
    const bump = () => setTick((value) => value + 1);
    document.addEventListener('visibilitychange', bump);
    return () => document.removeEventListener('visibilitychange', bump);
  }, []);
  useEffect(() => {
    if (!isConnected) return;
    if (wasConnected.current) {
      setTick((value) => value + 1);
      // Messages whose echo was lost with the old connection are looked up on the server.
      afterReconnect();
    }
    wasConnected.current = true;
  }, [isConnected]);
  return tick;
}

function Refresher({ id, kind, tick }: { id: string; kind: VisitedKind; tick: number }) {
  const client = useQueryClient();
  const thread = kind === 'threads';
  const mutation = useMutation({
    mutationKey: chatKeys.catchUp(id, thread),
    mutationFn: () => catchUpTimeline(client, id, thread ? 'thread' : 'chat'),
  });
  const pending = useRef(false);
  pending.current = mutation.isPending;
  const { mutate } = mutation;
  useEffect(() => {
    if (tick === 0 || pending.current) return;
    mutate();
  }, [tick, mutate]);
  return null;
}

/** One catch-up runner per visited conversation and thread, on screen or not. */
export function VisitedRefreshers() {
  const chats = useVisited('chats');
  const threads = useVisited('threads');
  const tick = useCatchUpTick();
  return (
    <>
      {chats.map((id) => (
        <Refresher key={`c:${id}`} id={id} kind="chats" tick={tick} />
      ))}
      {threads.map((id) => (
        <Refresher key={`t:${id}`} id={id} kind="threads" tick={tick} />
      ))}
    </>
  );
}
