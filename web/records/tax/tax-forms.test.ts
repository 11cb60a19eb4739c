import { describe, expect, it } from "vitest";
import { fetchEffectiveRate, latestRateText, shouldAskEffectiveRate } from "./effective-rate";
import {
  exchangeRateRequest,
  lastThirtyDays,
  whtCertificateRequest,
  whtConfigurationRequest,
} from "./tax-forms";

describe("the exchange-rate form", () => {
  const form = { fromCurrencyCode: "USD", rate: "15.5", effectiveDate: "2026-03-01", source: "" };

  it.each([
    [{ fromCurrencyCode: "" }, "Please select a source currency"],
    [{ fromCurrencyCode: "", rate: "" }, "Please select a source currency"],
    [{ rate: "" }, "Please enter a valid exchange rate"],
    [{ rate: "abc" }, "Please enter a valid exchange rate"],
    [{ rate: "0" }, "Please enter a valid exchange rate"],
    [{ rate: "-1" }, "Please enter a valid exchange rate"],
    [{ rate: "12abc" }, "Please enter a valid exchange rate"],
    [{ effectiveDate: "" }, "Please select an effective date"],
  ])("refuses %o with %s", (patch, error) => {
    expect(exchangeRateRequest({ ...form, ...patch })).toEqual({ ok: false, error });
  });

  it("sends GHS as the target and the trimmed source only when given", () => {
    expect(exchangeRateRequest(form)).toEqual({
      ok: true,
      request: {
        fromCurrencyCode: "USD",
        toCurrencyCode: "GHS",
        rate: 15.5,
        effectiveDate: "2026-03-01",
      },
    });
    expect(exchangeRateRequest({ ...form, source: "  Bank of Ghana " })).toMatchObject({
      request: { source: "Bank of Ghana" },
    });
  });
});

describe("the withholding dialogs", () => {
  const certificate = {
    partyId: "party-1",
    grossAmount: "1000.50",
    whtRatePercent: "5",
    taxPeriod: "2026-02",
    issuedDate: "2026-03-01",
  };

  it("sends a gross amount of 1000.50 cedis as 100050 pesewas", () => {
    expect(whtCertificateRequest(certificate)).toEqual({
      ok: true,
      request: {
        partyId: "party-1",
        grossAmountPesewas: 100050,
        whtRatePercent: 5,
        taxPeriod: "2026-02",
        issuedDate: "2026-03-01",
      },
    });
  });

  it.each([
    { partyId: "  " },
    { grossAmount: "" },
    { grossAmount: "ten" },
    { whtRatePercent: "x" },
    { taxPeriod: "" },
    { issuedDate: "" },
  ])("refuses a certificate with %o", (patch) => {
    expect(whtCertificateRequest({ ...certificate, ...patch })).toEqual({
      ok: false,
      error: "Please fill in all required fields",
    });
  });

  it("sends a rule's optional texts only when given", () => {
    const rule = {
      expenseCategoryName: " ",
      partyId: "",
      ratePercent: "7.5",
      effectiveFrom: "2026-01-01",
    };
    expect(whtConfigurationRequest(rule)).toEqual({
      ok: true,
      request: { ratePercent: 7.5, effectiveFrom: "2026-01-01" },
    });
    expect(whtConfigurationRequest({ ...rule, ratePercent: "" })).toMatchObject({ ok: false });
    expect(whtConfigurationRequest({ ...rule, effectiveFrom: "" })).toMatchObject({ ok: false });
  });
});

describe("the effective-rate lookup", () => {
  it("is never asked for a currency to itself or a missing one", async () => {
    expect(shouldAskEffectiveRate("USD", "GHS")).toBe(true);
    expect(shouldAskEffectiveRate("GHS", "GHS")).toBe(false);
    expect(shouldAskEffectiveRate("", "GHS")).toBe(false);
    expect(shouldAskEffectiveRate("USD", null)).toBe(false);
    let asked = 0;
    const get = () => {
      asked += 1;
      return Promise.resolve({ success: true, data: { rate: 1, effectiveDate: "2026-01-01" } });
    };
    await expect(fetchEffectiveRate(get, "GHS", "GHS")).resolves.toBeNull();
    expect(asked).toBe(0);
  });

  it("yields no rate for a refusal, a failure or an empty answer", async () => {
    const answers = [
      () => Promise.resolve({ success: false, errors: [{ code: "FORBIDDEN", message: "no" }] }),
      () => Promise.reject(new Error("offline")),
      () => Promise.resolve({ success: true, data: null }),
    ];
    for (const get of answers)
      await expect(fetchEffectiveRate(get, "USD", "GHS")).resolves.toBeNull();
    const rate = await fetchEffectiveRate(
      () => Promise.resolve({ success: true, data: { rate: 15.5, effectiveDate: "2026-03-01" } }),
      "USD",
      "GHS",
    );
    expect(rate).toEqual({ rate: 15.5, effectiveDate: "2026-03-01" });
    expect(latestRateText(rate ?? { rate: 0, effectiveDate: "" })).toBe(
      "Latest rate: 15.5 (2026-03-01)",
    );
  });
});

it("the gain/loss report starts with the 30 days up to today", () => {
  expect(lastThirtyDays(new Date("2026-03-15T23:30:00Z"))).toEqual({
    from: "2026-02-13",
    to: "2026-03-15",
  });
});
