// The picker, its emoji data and its texts load only when first wanted: none of it is in the chat
// route's code. The data files are plain assets fetched from the app itself.
// Its texts come from the translation tables (pickerTexts).
import dataUrl from '@emoji-mart/data/sets/15/native.json?url';

export interface EmojiPickerKit {
  Picker: new (options: Record<string, unknown>) => unknown;
  data: unknown;
}

let loaded: Promise<EmojiPickerKit> | undefined;

async function json(url: string): Promise<unknown> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`Emoji data answered ${response.status}`);
  return response.json();
}

export function loadEmojiPicker(): Promise<EmojiPickerKit> {
  if (!loaded) {
    const kit = Promise.all([import('emoji-mart'), json(dataUrl)]).then(([module, data]) => ({
      Picker: module.Picker as unknown as EmojiPickerKit['Picker'],
      data,
    }));
    kit.catch(() => {
      loaded = undefined;
    });
    loaded = kit;
  }
  return loaded;
}
