import { useState, type FormEvent, type ReactNode } from "react";
import { formatGhs } from "@money/format";
import { Badge } from "@ui/badge";
import { Button } from "@ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@ui/dialog";
import { FormField } from "@ui/form-field";
import { Input } from "@ui/input";
import { MoneyInput } from "@ui/money";
import { Select } from "@ui/select";
import { notify } from "@ui/toaster";
import { useAccountOptions } from "../payments/payment-data";
import { useOnlineRequests, type OnlineTransaction } from "./online-payment-data";
import { checkCard, checkMomo, digitCount, mobileNetwork } from "./online-payment-rules";
import { WaitingList } from "./transactions-list";

interface DialogProps {
  invoiceId: string;
  balancePesewas: number;
  transactions: readonly OnlineTransaction[];
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

function Waiting({
  title,
  note,
  children,
  onClose,
}: {
  title: string;
  note?: string;
  children: ReactNode;
  onClose: () => void;
}) {
  return (
    <div className="flex flex-col gap-3">
      <p className="font-medium">{title}</p>
      {note && <p className="text-sm text-muted-foreground">{note}</p>}
      {children}
      <DialogFooter>
        <Button onClick={onClose}>Close</Button>
      </DialogFooter>
    </div>
  );
}

/** "Request MoMo Payment": a USSD prompt to the customer's phone through the service. */
export function MomoDialog({ partyPhone, ...props }: DialogProps & { partyPhone: string }) {
  const [amount, setAmount] = useState<number | null>(null);
  const [phone, setPhone] = useState(partyPhone);
  const [accountId, setAccountId] = useState("");
  const [sent, setSent] = useState(false);
  const { momo } = useOnlineRequests(props.invoiceId);
  const accounts = useAccountOptions().data ?? [];
  const mobile = accounts.filter((a) => a.type === "MobileMoney");
  const choices = mobile.length > 0 ? mobile : accounts;
  const waiting = sent || props.transactions.some((t) => t.status === "Pending");

  const close = () => {
    setAmount(null);
    setPhone(partyPhone);
    setAccountId("");
    setSent(false);
    props.onOpenChange(false);
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const error = checkMomo({
      amountPesewas: amount,
      balancePesewas: props.balancePesewas,
      phone,
      accountId,
    });
    if (error) return void notify.error(error);
    momo.mutate(
      { amountPesewas: amount ?? 0, customerPhone: phone.trim(), accountId },
      {
        onSuccess: (displayStatus) => {
          if (displayStatus) notify.info(displayStatus);
          setSent(true);
        },
        onError: (failure) => notify.error(failure.message),
      },
    );
  };

  return (
    <Dialog open={props.open} onOpenChange={(next) => (next ? props.onOpenChange(true) : close())}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Request MoMo Payment</DialogTitle>
          <DialogDescription>
            Send a USSD prompt to the customer&apos;s phone. Balance:{" "}
            {formatGhs(props.balancePesewas)}
          </DialogDescription>
        </DialogHeader>
        {waiting ? (
          <Waiting
            title="Waiting for customer to authorize payment on their phone..."
            note="This dialog will update automatically when the payment is confirmed."
            onClose={close}
          >
            <WaitingList transactions={props.transactions} />
          </Waiting>
        ) : (
          <form className="flex flex-col gap-4" onSubmit={submit} noValidate>
            <FormField id="momo-amount" label="Amount (GHS)">
              <MoneyInput id="momo-amount" autoFocus value={amount} onValueChange={setAmount} />
            </FormField>
            <FormField id="momo-phone" label="Customer Phone Number">
              <div className="flex items-center gap-2">
                <Input
                  id="momo-phone"
                  placeholder="0241234567"
                  value={phone}
                  onChange={(e) => setPhone(e.target.value)}
                />
                {digitCount(phone) >= 3 && (
                  <Badge variant="secondary">{mobileNetwork(phone)}</Badge>
                )}
              </div>
            </FormField>
            <FormField id="momo-account" label="Account">
              <Select
                id="momo-account"
                value={accountId || undefined}
                placeholder="Select account"
                options={choices.map((a) => ({ value: a.id, label: `${a.name} (${a.type})` }))}
                onValueChange={setAccountId}
              />
            </FormField>
            <DialogFooter>
              <Button type="button" variant="outline" onClick={close}>
                Cancel
              </Button>
              <Button type="submit" disabled={momo.isPending}>
                Send Prompt
              </Button>
            </DialogFooter>
          </form>
        )}
      </DialogContent>
    </Dialog>
  );
}

/** "Card Payment": a payment link from the service, opened in a new window when it is https. */
export function CardDialog({ partyEmail, ...props }: DialogProps & { partyEmail: string }) {
  const [amount, setAmount] = useState<number | null>(null);
  const [email, setEmail] = useState(partyEmail);
  const [link, setLink] = useState<string | null>(null);
  const { card } = useOnlineRequests(props.invoiceId);
  const cards = props.transactions.filter((t) => t.provider === "card");
  const waiting = link !== null || cards.some((t) => t.status === "Pending");

  const close = () => {
    setAmount(null);
    setEmail(partyEmail);
    setLink(null);
    props.onOpenChange(false);
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const error = checkCard({ amountPesewas: amount, balancePesewas: props.balancePesewas, email });
    if (error) return void notify.error(error);
    card.mutate(
      { amountPesewas: amount ?? 0, customerEmail: email.trim() },
      {
        onSuccess: (url) => {
          window.open(url, "_blank", "noopener,noreferrer");
          notify.success("Payment page opened in a new tab");
          setLink(url);
        },
        onError: (failure) => notify.error(failure.message),
      },
    );
  };

  return (
    <Dialog open={props.open} onOpenChange={(next) => (next ? props.onOpenChange(true) : close())}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Card Payment</DialogTitle>
          <DialogDescription>
            Generate a Paystack payment link for the customer. Balance:{" "}
            {formatGhs(props.balancePesewas)}
          </DialogDescription>
        </DialogHeader>
        {waiting ? (
          <Waiting title="Waiting for customer to complete payment..." onClose={close}>
            {link && (
              <a
                className="text-sm underline"
                href={link}
                target="_blank"
                rel="noopener noreferrer"
              >
                Open Payment Page
              </a>
            )}
            <WaitingList transactions={cards} />
          </Waiting>
        ) : (
          <form className="flex flex-col gap-4" onSubmit={submit} noValidate>
            <FormField id="card-amount" label="Amount (GHS)">
              <MoneyInput id="card-amount" autoFocus value={amount} onValueChange={setAmount} />
            </FormField>
            <FormField id="card-email" label="Customer Email">
              <Input
                id="card-email"
                type="email"
                value={email}
                onChange={(e) => setEmail(e.target.value)}
              />
            </FormField>
            <DialogFooter>
              <Button type="button" variant="outline" onClick={close}>
                Cancel
              </Button>
              <Button type="submit" disabled={card.isPending}>
                Generate Link
              </Button>
            </DialogFooter>
          </form>
        )}
      </DialogContent>
    </Dialog>
  );
}
