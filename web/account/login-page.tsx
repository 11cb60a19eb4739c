import { useEffect, useState, type FormEvent } from "react";
import { useLocation, useNavigate } from "react-router";
import { z } from "zod";
import { AuthCard, ErrorBox } from "@account/auth-card";
import { isGhanaPhoneNumber } from "@account/phone-number";
import { firstErrorMessage } from "@api/envelope";
import { sessionDataSchema } from "@api/auth-state";
import { apiClient, useAuthStore } from "@api/session";
import { Button } from "@ui/button";
import { cn } from "@ui/cn";
import { FieldError, Input, Label } from "@ui/input";
import { OtpInput } from "@ui/otp-input";

type Channel = "whatsapp" | "email" | "sms";

const CHANNELS: { value: Channel; label: string; noun: string }[] = [
  { value: "whatsapp", label: "WhatsApp", noun: "WhatsApp" },
  { value: "email", label: "Email", noun: "email" },
  { value: "sms", label: "SMS", noun: "phone" },
];

const sentSchema = z.object({
  expiresInSeconds: z.number(),
  cooldownSeconds: z.number(),
});

function returnPath(state: unknown): string {
  const from = (state as { from?: { pathname?: unknown } } | null)?.from?.pathname;
  return typeof from === "string" && from.startsWith("/") ? from : "/";
}

/** "/login": phone number and channel, then the six-digit code. */
export function LoginPage() {
  const navigate = useNavigate();
  const location = useLocation();
  const setAuth = useAuthStore((s) => s.setAuth);
  const [step, setStep] = useState<"phone" | "otp">("phone");
  const [phone, setPhone] = useState("");
  const [email, setEmail] = useState("");
  const [channel, setChannel] = useState<Channel>("whatsapp");
  const [code, setCode] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [expiresAt, setExpiresAt] = useState<number | null>(null);
  const [cooldown, setCooldown] = useState(0);
  const [expired, setExpired] = useState(false);
  const [touched, setTouched] = useState(false);

  useEffect(() => {
    if (step !== "otp") return undefined;
    const timer = setInterval(() => {
      setCooldown((c) => Math.max(0, c - 1));
      if (expiresAt !== null && Date.now() >= expiresAt) {
        setExpired((was) => {
          if (!was) setError("Code expired. Please request a new one.");
          return true;
        });
      }
    }, 1000);
    return () => clearInterval(timer);
  }, [step, expiresAt]);

  const phoneValid = isGhanaPhoneNumber(phone);
  const emailMissing = channel === "email" && email.trim() === "";

  const sendCode = async () => {
    setError(null);
    setBusy(true);
    try {
      const envelope = await apiClient.post("/auth/send-otp", {
        phoneNumber: phone,
        channel,
        ...(channel === "email" ? { email: email.trim() } : {}),
      });
      const sent = envelope.success ? sentSchema.safeParse(envelope.data) : null;
      if (!sent?.success) {
        setError(firstErrorMessage(envelope, "Failed to send OTP"));
        return;
      }
      setExpiresAt(Date.now() + sent.data.expiresInSeconds * 1000);
      setCooldown(sent.data.cooldownSeconds);
      setExpired(false);
      setCode("");
      setStep("otp");
    } catch (failure) {
      console.error("Login fetch error:", failure);
      setError(`Network error: ${failure instanceof Error ? failure.message : String(failure)}`);
    } finally {
      setBusy(false);
    }
  };

  const verify = async () => {
    setError(null);
    setBusy(true);
    try {
      const envelope = await apiClient.post("/auth/verify-otp", {
        phoneNumber: phone,
        otpCode: code,
      });
      const session = envelope.success ? sessionDataSchema.safeParse(envelope.data) : null;
      if (!session?.success) {
        setError(firstErrorMessage(envelope, "Invalid OTP"));
        return;
      }
      const { user, accessToken, refreshToken, companies } = session.data;
      setAuth(user, accessToken, refreshToken, companies);
      const target = companies.length === 1 ? returnPath(location.state) : "/select-company";
      void navigate(target, { replace: true });
    } catch {
      setError("Network error. Please try again.");
    } finally {
      setBusy(false);
    }
  };

  const onSubmitPhone = (event: FormEvent) => {
    event.preventDefault();
    setTouched(true);
    if (!phoneValid || emailMissing) return;
    void sendCode();
  };

  const changePhone = () => {
    setStep("phone");
    setCode("");
    setError(null);
    setExpired(false);
    setExpiresAt(null);
    setCooldown(0);
  };

  const noun = CHANNELS.find((c) => c.value === channel)?.noun ?? "phone";

  if (step === "phone") {
    return (
      <AuthCard subtitle="Enter your phone number to sign in">
        <ErrorBox message={error} />
        <form className="space-y-4" onSubmit={onSubmitPhone} noValidate>
          <div className="space-y-2">
            <Label htmlFor="phone">Phone Number</Label>
            <Input
              id="phone"
              type="tel"
              inputMode="tel"
              placeholder="0241234567"
              maxLength={10}
              required
              value={phone}
              aria-invalid={touched && !phoneValid}
              onChange={(event) => setPhone(event.target.value)}
            />
            <p className="text-xs text-muted-foreground">Ghana phone number (e.g. 0241234567)</p>
            {touched && !phoneValid && <FieldError>Enter a valid Ghana phone number</FieldError>}
          </div>
          <fieldset className="space-y-2">
            <legend className="text-sm font-medium">Send code via</legend>
            <div className="grid grid-cols-3 gap-2">
              {CHANNELS.map((c) => (
                <Button
                  key={c.value}
                  type="button"
                  variant={channel === c.value ? "default" : "outline"}
                  aria-pressed={channel === c.value}
                  onClick={() => setChannel(c.value)}
                >
                  {c.label}
                </Button>
              ))}
            </div>
          </fieldset>
          {channel === "email" && (
            <div className="space-y-2">
              <Label htmlFor="email">Email Address</Label>
              <Input
                id="email"
                type="email"
                required
                value={email}
                aria-invalid={touched && emailMissing}
                onChange={(event) => setEmail(event.target.value)}
              />
              {touched && emailMissing && <FieldError>Enter your email address</FieldError>}
            </div>
          )}
          <Button type="submit" className="w-full" disabled={busy}>
            {busy ? "Sending..." : "Send OTP"}
          </Button>
        </form>
      </AuthCard>
    );
  }

  return (
    <AuthCard subtitle={`Enter the code sent to your ${noun}`}>
      <ErrorBox message={error} />
      <div className="space-y-4">
        <div className="space-y-2">
          <Label>OTP Code</Label>
          <OtpInput value={code} onChange={setCode} disabled={busy || expired} />
          <p className="text-center text-xs text-muted-foreground">
            Enter the 6-digit code sent to {channel === "email" ? email.trim() : phone}
          </p>
        </div>
        <Button
          className="w-full"
          disabled={busy || code.length !== 6 || expired}
          onClick={() => void verify()}
        >
          {busy ? "Verifying..." : "Verify & Sign In"}
        </Button>
        <Button
          variant="outline"
          className="w-full"
          disabled={busy || cooldown > 0}
          onClick={() => void sendCode()}
        >
          {cooldown > 0 ? `Resend in ${cooldown}s` : "Resend OTP"}
        </Button>
        <button
          type="button"
          className={cn("w-full text-center text-sm text-primary hover:underline")}
          onClick={changePhone}
        >
          Change phone number
        </button>
      </div>
    </AuthCard>
  );
}
