// The phone field's country list and stored form. Dial codes, masks and the country a
// typed number belongs to come from react-international-phone; country names come from
// the browser in the interface's language.
import { defaultCountries, parseCountry, type CountryIso2, type ParsedCountry } from 'react-international-phone';

export const DEFAULT_COUNTRY: CountryIso2 = 'sa';

// The region's countries first; then every other country by name.
const PREFERRED: CountryIso2[] = ['sa', 'ae', 'kw', 'qa', 'bh', 'om', 'jo', 'eg'];

export interface CountryChoice {
  iso2: CountryIso2;
  dialCode: string;
  name: string;
}

/** Every country of the library's list, named in `language`, the preferred ones leading. */
export function countryChoices(language: string): CountryChoice[] {
  const names = new Intl.DisplayNames([language], { type: 'region' });
  const collator = new Intl.Collator(language);
  const all = defaultCountries.map((data) => {
    const country: ParsedCountry = parseCountry(data);
    return { iso2: country.iso2, dialCode: country.dialCode, name: names.of(country.iso2.toUpperCase()) ?? country.name };
  });
  const rank = (choice: CountryChoice) => {
    const index = PREFERRED.indexOf(choice.iso2);
    return index === -1 ? PREFERRED.length : index;
  };
  return all.sort((a, b) => rank(a) - rank(b) || collator.compare(a.name, b.name));
}

/** What is stored: the number in E.164 form, or nothing when only the country's code is there. */
export function storedPhone(e164: string, dialCode: string): string {
  const digits = e164.replace(/[^\d]/g, '');
  return digits.length > dialCode.length ? `+${digits}` : '';
}
