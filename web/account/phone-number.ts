/** A Ghanaian mobile number as typed: 0, then 2, 3 or 5, then eight digits. */
export const GHANA_PHONE_PATTERN = /^0[235]\d{8}$/;

export function isGhanaPhoneNumber(text: string): boolean {
  return GHANA_PHONE_PATTERN.test(text);
}
