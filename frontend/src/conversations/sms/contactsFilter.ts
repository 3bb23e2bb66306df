// "contactsFilter": show only messages of linked contacts. Kept in local storage, where the
// realtime listeners read it too.
import { create } from 'zustand';
import { readJson, StorageKeys, writeJson } from '../../foundation/preferences/localStore';

interface ContactsFilterState {
  on: boolean;
  set(on: boolean): void;
}

export const useContactsFilter = create<ContactsFilterState>((set) => ({
  on: readJson<boolean>(StorageKeys.contactsFilter) === true,
  set: (on) => {
    writeJson(StorageKeys.contactsFilter, on);
    set({ on });
  },
}));
