import { readFileSync } from "node:fs";

interface OutboxLine {
  channel: string;
  to: string;
  subject?: string;
  body: string;
  createdAt: string;
}

/** Every message the service wrote to its outbox, oldest first. */
export function readOutbox(outboxPath: string): OutboxLine[] {
  let text: string;
  try {
    text = readFileSync(outboxPath, "utf8");
  } catch {
    return [];
  }
  return text
    .split("\n")
    .filter((line) => line.trim() !== "")
    .map((line) => JSON.parse(line) as OutboxLine);
}

/** The last sign-in code sent to `to` (a phone number or an e-mail address). */
export function lastSignInCode(outboxPath: string, to: string): string {
  const lines = readOutbox(outboxPath).filter((line) => line.to === to);
  const match = /code is (\d{6})/.exec(lines.at(-1)?.body ?? "");
  if (!match?.[1]) throw new Error(`no sign-in code for ${to} in ${outboxPath}`);
  return match[1];
}
