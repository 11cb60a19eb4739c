// Rules of the online payment requests (Mobile Money prompts and card payment links) that need
// no screen: the network badge, the checks, and which payment links may be opened.

/** The network a Ghanaian number belongs to, shown as a badge only. */
export function mobileNetwork(phone: string): "MTN" | "Vodafone" | "AirtelTigo" {
  let digits = phone.replace(/[\s-]/g, "");
  if (digits.startsWith("+233")) digits = `0${digits.slice(4)}`;
  else if (digits.length === 12 && digits.startsWith("233")) digits = `0${digits.slice(3)}`;
  if (digits.length < 3) return "MTN";
  const prefix = digits.slice(0, 3);
  if (prefix === "020" || prefix === "050") return "Vodafone";
  if (["026", "027", "056", "057"].includes(prefix)) return "AirtelTigo";
  return "MTN";
}

export function digitCount(phone: string): number {
  return phone.replace(/\D/g, "").length;
}

const PROVIDERS: Record<string, string> = {
  mtn: "MTN MoMo",
  vod: "Vodafone Cash",
  tgo: "AirtelTigo",
  card: "Card",
};

export function providerLabel(provider: string): string {
  return PROVIDERS[provider] ?? provider;
}

/**
 * A payment link from the service is opened only when it is an https address: anything else
 * (javascript:, data:, plain http) could run script next to the application or leak the payment.
 */
export function safePaymentUrl(url: unknown): string | null {
  if (typeof url !== "string") return null;
  try {
    const parsed = new URL(url);
    return parsed.protocol === "https:" ? parsed.href : null;
  } catch {
    return null;
  }
}

function checkAmount(amountPesewas: number | null, balancePesewas: number): string | null {
  if (amountPesewas === null || amountPesewas <= 0) return "Enter a valid amount";
  if (amountPesewas > balancePesewas) return "Amount exceeds outstanding balance";
  return null;
}

export function checkMomo(input: {
  amountPesewas: number | null;
  balancePesewas: number;
  phone: string;
  accountId: string;
}): string | null {
  return (
    checkAmount(input.amountPesewas, input.balancePesewas) ??
    (input.phone.trim() === "" ? "Enter customer phone number" : null) ??
    (input.accountId === "" ? "Please select an account" : null)
  );
}

export function checkCard(input: {
  amountPesewas: number | null;
  balancePesewas: number;
  email: string;
}): string | null {
  return (
    checkAmount(input.amountPesewas, input.balancePesewas) ??
    (input.email.trim() === "" ? "Enter customer email" : null)
  );
}

interface TransactionState {
  id: string;
  status: string;
}

/** Whether a transaction that was pending before has succeeded since. */
export function newlySucceeded(
  before: readonly TransactionState[] | undefined,
  after: readonly TransactionState[],
): boolean {
  const pending = new Set((before ?? []).filter((t) => t.status === "Pending").map((t) => t.id));
  return after.some((t) => t.status === "Success" && pending.has(t.id));
}
