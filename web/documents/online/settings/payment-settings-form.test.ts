import { describe, expect, it } from "vitest";
import {
  KEEP_KEY_HINT,
  formFromConfig,
  gatewayConfigSchema,
  publicKeyHint,
  saveRequest,
  secretKeyHint,
} from "./payment-settings-form";

const stored = gatewayConfigSchema.parse({
  paystackEnabled: true,
  hasPublicKey: true,
  publicKeyPreview: "pk_test_...mnop",
  hasSecretKey: true,
  mobileMoneyNumber: "0241234567",
  mobileMoneyName: "Kofi Traders",
  showMomoQrOnInvoice: false,
});

describe("payment settings form", () => {
  it("starts with empty key fields and sends keys only when typed", () => {
    const form = formFromConfig(stored);
    expect(form).toMatchObject({ publicKey: "", secretKey: "", mobileMoneyNumber: "0241234567" });
    expect(saveRequest({ ...form, publicKey: "  ", secretKey: "" })).toEqual({
      paystackEnabled: true,
      mobileMoneyNumber: "0241234567",
      mobileMoneyName: "Kofi Traders",
      showMomoQrOnInvoice: false,
    });
    expect(
      saveRequest({ ...form, publicKey: " pk_live_x ", secretKey: "sk_live_y" }),
    ).toMatchObject({ paystackPublicKey: "pk_live_x", paystackSecretKey: "sk_live_y" });
  });

  it.each([
    [true, KEEP_KEY_HINT, KEEP_KEY_HINT],
    [
      false,
      "Find this in your Paystack Dashboard > Settings > API Keys.",
      "Your secret key is stored securely and never displayed.",
    ],
  ])("with keys stored: %s, hints follow", (has, publicHint, secretHint) => {
    const config = { ...stored, hasPublicKey: has, hasSecretKey: has };
    expect(publicKeyHint(config)).toBe(publicHint);
    expect(secretKeyHint(config)).toBe(secretHint);
  });
});
