import { useState } from "react";
import { Button } from "@ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@ui/dialog";
import { Input, Label } from "@ui/input";
import { Tabs, TabsList, TabsTrigger } from "@ui/tabs";
import { Textarea } from "@ui/textarea";
import { notify } from "@ui/toaster";
import type { PdfCompany, PdfDocument } from "./render-model";
import {
  browserDownload,
  mailtoUrl,
  openExternal,
  pdfFileName,
  shareMessage,
  whatsappUrl,
} from "./share-links";

type Channel = "whatsapp" | "email";

export interface ShareDialogProps {
  document: PdfDocument;
  company: PdfCompany | null;
  onOpenChange: (open: boolean) => void;
  /** Produces the document's PDF bytes. */
  produce: () => Promise<Uint8Array>;
}

const errorText = (error: unknown) =>
  error instanceof Error && error.message ? error.message : "Failed to generate PDF";

/** "Share {number}": send the document on WhatsApp or by e-mail with the PDF alongside. */
export function ShareDialog({ document, company, onOpenChange, produce }: ShareDialogProps) {
  const companyName = company?.name ?? "";
  const defaults = (tab: Channel) => ({
    recipient: (tab === "whatsapp" ? document.partyPhone : document.partyEmail) ?? "",
    message: shareMessage(
      { ...document, totalPesewas: Number(document.totalPesewas ?? 0) },
      companyName,
    ),
  });
  const [channel, setChannel] = useState<Channel>("whatsapp");
  const [recipient, setRecipient] = useState(() => defaults("whatsapp").recipient);
  const [text, setText] = useState(() => defaults("whatsapp").message);
  const [busy, setBusy] = useState<"download" | "share" | null>(null);
  const fileName = pdfFileName(document.invoiceNumber);

  const choose = (tab: Channel) => {
    setChannel(tab);
    const next = defaults(tab);
    setRecipient(next.recipient);
    setText(next.message);
  };

  const download = async () => {
    browserDownload(await produce(), fileName);
  };

  const act = async (which: "download" | "share", action: () => Promise<void>) => {
    setBusy(which);
    try {
      await action();
    } catch (error) {
      notify.error(errorText(error));
    } finally {
      setBusy(null);
    }
  };

  const shareWhatsApp = async () => {
    const nav = navigator as Navigator & {
      canShare?: (data: ShareData) => boolean;
      share?: (data: ShareData) => Promise<void>;
    };
    if (typeof nav.share === "function" && typeof nav.canShare === "function") {
      const bytes = await produce();
      const file = new File([bytes as BlobPart], fileName, { type: "application/pdf" });
      try {
        if (nav.canShare({ text, files: [file] })) {
          await nav.share({ text, files: [file] });
          onOpenChange(false);
          return;
        }
      } catch {
        // Falls back to the click-to-chat link below.
      }
    }
    openExternal(whatsappUrl(recipient, text));
    await download();
    onOpenChange(false);
  };

  const openEmail = async () => {
    openExternal(mailtoUrl(recipient, document, companyName, text));
    await download();
    onOpenChange(false);
  };

  return (
    <Dialog open onOpenChange={onOpenChange}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Share {document.invoiceNumber}</DialogTitle>
          <DialogDescription>Send this invoice to your customer</DialogDescription>
        </DialogHeader>
        <Tabs value={channel} onValueChange={(v) => choose(v as Channel)}>
          <TabsList>
            <TabsTrigger value="whatsapp">WhatsApp</TabsTrigger>
            <TabsTrigger value="email">Email</TabsTrigger>
          </TabsList>
        </Tabs>
        <div className="grid gap-2">
          <Label htmlFor="share-recipient">
            {channel === "whatsapp" ? "Phone Number" : "Email Address"}
          </Label>
          <Input
            id="share-recipient"
            type={channel === "whatsapp" ? "tel" : "email"}
            placeholder={channel === "whatsapp" ? "+233201234567" : undefined}
            value={recipient}
            onChange={(e) => setRecipient(e.target.value)}
          />
        </div>
        <div className="grid gap-2">
          <Label htmlFor="share-message">Message</Label>
          <Textarea
            id="share-message"
            rows={5}
            value={text}
            onChange={(e) => setText(e.target.value)}
          />
        </div>
        <DialogFooter>
          <Button
            variant="outline"
            disabled={busy !== null}
            onClick={() => void act("download", download)}
          >
            {busy === "download" ? "Downloading..." : "Download PDF"}
          </Button>
          {channel === "whatsapp" ? (
            <Button disabled={busy !== null} onClick={() => void act("share", shareWhatsApp)}>
              Share via WhatsApp
            </Button>
          ) : (
            <Button disabled={busy !== null} onClick={() => void act("share", openEmail)}>
              Open Email Client
            </Button>
          )}
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
