import { useState, type FormEvent } from "react";
import { Button } from "@ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@ui/card";
import { TextField } from "@ui/form-field";
import { Label } from "@ui/input";
import { ErrorState, LoadingState } from "@ui/states";
import { Switch } from "@ui/switch";
import { notify } from "@ui/toaster";
import { useGatewayConfig, useSaveGatewayConfig } from "./payment-settings-data";
import {
  formFromConfig,
  publicKeyHint,
  saveRequest,
  secretKeyHint,
  type GatewayConfig,
  type PaymentSettingsForm,
} from "./payment-settings-form";

function SwitchRow(props: {
  id: string;
  label: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}) {
  return (
    <div className="flex items-center gap-3">
      <Switch id={props.id} checked={props.checked} onCheckedChange={props.onChange} />
      <Label htmlFor={props.id}>{props.label}</Label>
    </div>
  );
}

function SettingsForm({ config }: { config: GatewayConfig }) {
  const [form, setForm] = useState<PaymentSettingsForm>(() => formFromConfig(config));
  const save = useSaveGatewayConfig();
  const update = (patch: Partial<PaymentSettingsForm>) => setForm((f) => ({ ...f, ...patch }));

  const submit = (event: FormEvent) => {
    event.preventDefault();
    save.mutate(saveRequest(form), {
      onSuccess: () => {
        notify.success("Payment settings saved");
        update({ publicKey: "", secretKey: "" });
      },
      onError: (failure) => notify.error(failure.message),
    });
  };

  return (
    <form className="flex flex-col gap-6" onSubmit={submit} noValidate>
      <Card>
        <CardHeader>
          <CardTitle>Paystack Configuration</CardTitle>
          <CardDescription>
            Accept Mobile Money and card payments online via Paystack.
          </CardDescription>
        </CardHeader>
        <CardContent className="flex flex-col gap-4">
          <SwitchRow
            id="paystack-enabled"
            label="Enable Paystack payments"
            checked={form.paystackEnabled}
            onChange={(paystackEnabled) => update({ paystackEnabled })}
          />
          <TextField
            id="paystack-public-key"
            label="Public Key"
            autoComplete="off"
            placeholder={
              config.hasPublicKey && config.publicKeyPreview
                ? `Current: ${config.publicKeyPreview}`
                : undefined
            }
            value={form.publicKey}
            onValueChange={(publicKey) => update({ publicKey })}
            hint={publicKeyHint(config)}
          />
          <TextField
            id="paystack-secret-key"
            label="Secret Key"
            type="password"
            autoComplete="new-password"
            placeholder={config.hasSecretKey ? "Current key is set (hidden)" : undefined}
            value={form.secretKey}
            onValueChange={(secretKey) => update({ secretKey })}
            hint={secretKeyHint(config)}
          />
        </CardContent>
      </Card>
      <Card>
        <CardHeader>
          <CardTitle>Mobile Money QR Code</CardTitle>
          <CardDescription>
            Show a QR code on invoices with your MoMo payment details so customers can pay you
            directly.
          </CardDescription>
        </CardHeader>
        <CardContent className="flex flex-col gap-4">
          <SwitchRow
            id="momo-qr"
            label="Show MoMo QR code on invoices"
            checked={form.showMomoQrOnInvoice}
            onChange={(showMomoQrOnInvoice) => update({ showMomoQrOnInvoice })}
          />
          <TextField
            id="momo-number"
            label="Mobile Money Number"
            placeholder="0241234567"
            value={form.mobileMoneyNumber}
            onValueChange={(mobileMoneyNumber) => update({ mobileMoneyNumber })}
            hint="The MoMo number customers will send payment to."
          />
          <TextField
            id="momo-name"
            label="Registered Name"
            value={form.mobileMoneyName}
            onValueChange={(mobileMoneyName) => update({ mobileMoneyName })}
            hint="The name registered on the MoMo account, shown on the invoice for verification."
          />
          {form.showMomoQrOnInvoice && !form.paystackEnabled && (
            <p className="rounded-md bg-muted p-3 text-sm text-muted-foreground">
              Since Paystack is not enabled, the QR code will encode your MoMo number and invoice
              amount for easy reference.
            </p>
          )}
        </CardContent>
      </Card>
      <div>
        <Button type="submit" disabled={save.isPending}>
          Save Settings
        </Button>
      </div>
    </form>
  );
}

/** "Payment Gateway" ("/settings/payments"): the company's online payment settings. */
export function PaymentSettingsPage() {
  const config = useGatewayConfig();
  return (
    <div className="flex max-w-3xl flex-col gap-6">
      <div>
        <h1 className="text-2xl font-semibold">Payment Gateway</h1>
        <p className="text-sm text-muted-foreground">
          Configure payment options for your invoices.
        </p>
      </div>
      {config.isPending ? (
        <LoadingState text="Loading settings..." />
      ) : config.isError ? (
        <ErrorState message={config.error.message} onRetry={() => void config.refetch()} />
      ) : (
        <SettingsForm config={config.data} />
      )}
    </div>
  );
}
