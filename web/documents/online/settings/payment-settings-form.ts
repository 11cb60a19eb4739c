import { z } from "zod";

// The payment gateway settings as the service answers them, the form's values, and the save
// request (keys only when typed: a blank key field keeps the stored key).

export const gatewayConfigSchema = z.object({
  paystackEnabled: z.boolean().catch(false),
  hasPublicKey: z.boolean().catch(false),
  publicKeyPreview: z.string().nullish(),
  hasSecretKey: z.boolean().catch(false),
  mobileMoneyNumber: z.string().nullish(),
  mobileMoneyName: z.string().nullish(),
  showMomoQrOnInvoice: z.boolean().catch(false),
});
export type GatewayConfig = z.infer<typeof gatewayConfigSchema>;

export interface PaymentSettingsForm {
  paystackEnabled: boolean;
  publicKey: string;
  secretKey: string;
  mobileMoneyNumber: string;
  mobileMoneyName: string;
  showMomoQrOnInvoice: boolean;
}

export function formFromConfig(config: GatewayConfig): PaymentSettingsForm {
  return {
    paystackEnabled: config.paystackEnabled,
    publicKey: "",
    secretKey: "",
    mobileMoneyNumber: config.mobileMoneyNumber ?? "",
    mobileMoneyName: config.mobileMoneyName ?? "",
    showMomoQrOnInvoice: config.showMomoQrOnInvoice,
  };
}

export interface GatewayConfigRequest {
  paystackEnabled: boolean;
  paystackPublicKey?: string;
  paystackSecretKey?: string;
  mobileMoneyNumber: string;
  mobileMoneyName: string;
  showMomoQrOnInvoice: boolean;
}

export function saveRequest(form: PaymentSettingsForm): GatewayConfigRequest {
  const request: GatewayConfigRequest = {
    paystackEnabled: form.paystackEnabled,
    mobileMoneyNumber: form.mobileMoneyNumber.trim(),
    mobileMoneyName: form.mobileMoneyName.trim(),
    showMomoQrOnInvoice: form.showMomoQrOnInvoice,
  };
  const publicKey = form.publicKey.trim();
  const secretKey = form.secretKey.trim();
  if (publicKey) request.paystackPublicKey = publicKey;
  if (secretKey) request.paystackSecretKey = secretKey;
  return request;
}

export const KEEP_KEY_HINT =
  "Leave blank to keep the current key. Enter a new value to replace it.";

export function publicKeyHint(config: GatewayConfig): string {
  return config.hasPublicKey
    ? KEEP_KEY_HINT
    : "Find this in your Paystack Dashboard > Settings > API Keys.";
}

export function secretKeyHint(config: GatewayConfig): string {
  return config.hasSecretKey
    ? KEEP_KEY_HINT
    : "Your secret key is stored securely and never displayed.";
}
