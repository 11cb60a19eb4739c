import { describe, expect, it } from "vitest";
import {
  checkCard,
  checkMomo,
  mobileNetwork,
  newlySucceeded,
  providerLabel,
  safePaymentUrl,
} from "./online-payment-rules";

describe("online payment requests", () => {
  it.each([
    ["+233 20 123 4567", "Vodafone"],
    ["0241234567", "MTN"],
    ["0571234567", "AirtelTigo"],
    ["233271234567", "AirtelTigo"],
    ["050-123-4567", "Vodafone"],
    ["02", "MTN"],
    ["0551234567", "MTN"],
  ])("badges %s as %s", (phone, network) => {
    expect(mobileNetwork(phone)).toBe(network);
  });

  it.each([
    ["https://checkout.paystack.com/abc", "https://checkout.paystack.com/abc"],
    ["javascript:alert(document.cookie)", null],
    ["data:text/html,<script>alert(1)</script>", null],
    ["http://checkout.paystack.com/abc", null],
    ["not a url", null],
    [42, null],
  ])("opens %j as %j", (url, opened) => {
    expect(safePaymentUrl(url)).toBe(opened);
  });

  it.each([
    [{ amountPesewas: 0, phone: "024", accountId: "a" }, "Enter a valid amount"],
    [{ amountPesewas: 10_001, phone: "024", accountId: "a" }, "Amount exceeds outstanding balance"],
    [{ amountPesewas: 500, phone: "  ", accountId: "a" }, "Enter customer phone number"],
    [{ amountPesewas: 500, phone: "024", accountId: "" }, "Please select an account"],
    [{ amountPesewas: 10_000, phone: "024", accountId: "a" }, null],
  ])("checks a MoMo request %j", (input, error) => {
    expect(checkMomo({ ...input, balancePesewas: 10_000 })).toBe(error);
  });

  it("checks a card request and names providers", () => {
    expect(checkCard({ amountPesewas: null, balancePesewas: 1, email: "" })).toBe(
      "Enter a valid amount",
    );
    expect(checkCard({ amountPesewas: 1, balancePesewas: 1, email: " " })).toBe(
      "Enter customer email",
    );
    expect(["mtn", "vod", "tgo", "card", "other"].map(providerLabel)).toEqual([
      "MTN MoMo",
      "Vodafone Cash",
      "AirtelTigo",
      "Card",
      "other",
    ]);
  });

  it("notices a pending transaction that succeeded, and nothing else", () => {
    const pending = [{ id: "a", status: "Pending" }];
    expect(newlySucceeded(pending, [{ id: "a", status: "Success" }])).toBe(true);
    expect(newlySucceeded(undefined, [{ id: "a", status: "Success" }])).toBe(false);
    expect(newlySucceeded([{ id: "a", status: "Success" }], [{ id: "a", status: "Success" }])).toBe(
      false,
    );
    expect(newlySucceeded(pending, [{ id: "a", status: "Failed" }])).toBe(false);
  });
});
