import { parsePhoneNumberFromString } from "libphonenumber-js";

/** A Ghanaian mobile number as typed: 0, then 2, 3 or 5, then eight digits. */
export const GHANA_PHONE_PATTERN = /^0[235]\d{8}$/;

export function isGhanaPhoneNumber(text: string): boolean {
  return GHANA_PHONE_PATTERN.test(text);
}

// Digits with the separators people type (blanks, hyphens, dots, brackets) and at most one leading
// "+". Anything else (letters, an extension, a slash) is refused rather than read around, so a
// message never goes to a number that is only part of what was written.
const TYPED_FORM = /^\+?[0-9 .()-]+$/;

// Ghanaian mobile and fixed lines: nine digits after the country code, starting with 2, 3 or 5.
// The toll-free 800 numbers are valid numbers but take no messages.
const GHANA_SUBSCRIBER = /^[235]\d{8}$/;

/**
 * A phone number in the international form in which it leaves the system ("233244000000": country
 * code and number, no "+" and no separators), read as a Ghanaian number unless it carries another
 * country's code. `null` when the text is not a number that can take a message. The service reads
 * Ghanaian numbers the same way (`InternationalPhone`); both follow testdata/phone-numbers.json.
 */
export function internationalPhoneNumber(text: string): string | null {
  const typed = text.trim();
  if (!TYPED_FORM.test(typed)) return null;
  const number = parsePhoneNumberFromString(typed, "GH");
  if (!number?.isValid()) return null;
  if (number.country === "GH" && !GHANA_SUBSCRIBER.test(number.nationalNumber)) return null;
  return number.number.slice(1);
}
