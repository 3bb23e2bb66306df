import { describe, expect, it } from 'vitest';
import { reconnectDelay } from './reconnectDelay';

describe('reconnection delay', () => {
  it.each([
    [0, 0, 1000],
    [0, 0.15, 1075],
    [0, 0.25, 875],
    [1, 0.99, 2990],
    [2, 0.1, 4200],
    [3, 0.05, 5000],
    [4, 0.5, 5000],
    [10, 0.0, 5000],
    [3, 0.0, 5000],
  ])('attempt %i with r=%f waits %i ms', (attempt, random, delay) => {
    expect(reconnectDelay(attempt, random)).toBe(delay);
  });

  it('never waits more than 5 s however many retries', () => {
    for (let attempt = 0; attempt < 50; attempt += 1) {
      for (const random of [0, 0.13, 0.5, 0.999]) expect(reconnectDelay(attempt, random)).toBeLessThanOrEqual(5000);
    }
  });
});
