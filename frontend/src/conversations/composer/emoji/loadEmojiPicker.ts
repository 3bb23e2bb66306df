// The picker, its emoji data and its texts load only when first wanted: none of it is in the chat
// route's code. The data files are plain assets fetched from the app itself.
// The picker's own texts are small and come as modules: no fetch of an inlined data address,
// which the page's policy would refuse.
import arTexts from '@emoji-mart/data/i18n/ar.json';
import enTexts from '@emoji-mart/data/i18n/en.json';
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
    kit = Promise.all([import('emoji-mart'), json(dataUrl)]).then(([module, data]) => ({
      Picker: module.Picker as unknown as EmojiPickerKit['Picker'],
      data,
      i18n: language === 'ar' ? arTexts : enTexts,
    }));
    kit.catch(() => loaded.delete(language));
    loaded.set(language, kit);
  }
  return kit;
}
