// The picker, its emoji data and its texts load only when first wanted: none of it is in the chat
// route's code. The data files are plain assets fetched from the app itself.
import arTextsUrl from '@emoji-mart/data/i18n/ar.json?url';
import enTextsUrl from '@emoji-mart/data/i18n/en.json?url';
import dataUrl from '@emoji-mart/data/sets/15/native.json?url';

export interface EmojiPickerKit {
  Picker: new (options: Record<string, unknown>) => unknown;
  data: unknown;
  i18n: unknown;
}

const loaded = new Map<string, Promise<EmojiPickerKit>>();

async function json(url: string): Promise<unknown> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`Emoji data answered ${response.status}`);
  return response.json();
}

export function loadEmojiPicker(language: 'ar' | 'en'): Promise<EmojiPickerKit> {
  let kit = loaded.get(language);
  if (!kit) {
    kit = Promise.all([import('emoji-mart'), json(dataUrl), json(language === 'ar' ? arTextsUrl : enTextsUrl)]).then(([module, data, i18n]) => ({
      Picker: module.Picker as unknown as EmojiPickerKit['Picker'],
      data,
      i18n,
    }));
    kit.catch(() => loaded.delete(language));
    loaded.set(language, kit);
  }
  return kit;
}
