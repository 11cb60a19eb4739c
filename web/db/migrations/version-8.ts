// Statements are separated by ";" and the runner splits at every ";": none may contain one.

/**
 * An estimate's valid-until date, kept on the device like the due date: without it, an estimate
 * made offline would lose the date the user typed, and one pulled from the service would show
 * none.
 */
export const VERSION_8 = `
ALTER TABLE invoices ADD COLUMN valid_until_date TEXT;
`;
