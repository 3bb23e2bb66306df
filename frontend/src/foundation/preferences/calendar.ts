import { create } from 'zustand';
import { readJson, StorageKeys, writeJson } from './localStore';

export type CalendarType = 'Hijri' | 'Gregorian';

export function showHijriFor(value: unknown): boolean {
  return value !== 'Gregorian';
}

interface CalendarState {
  calendarType: CalendarType;
  showHijri: boolean;
  setCalendarType(value: CalendarType): void;
}

const stored = readJson<string>(StorageKeys.calendarType);
const initial: CalendarType = stored === 'Gregorian' ? 'Gregorian' : 'Hijri';

export const useCalendarPreference = create<CalendarState>((set) => ({
  calendarType: initial,
  showHijri: showHijriFor(initial),
  setCalendarType(value) {
    writeJson(StorageKeys.calendarType, value);
    set({ calendarType: value, showHijri: showHijriFor(value) });
  },
}));
