import { ImageIcon, PenLineIcon, type LucideIcon } from "lucide-react";
import { useRef, type ChangeEvent } from "react";
import {
  imageFileProblem,
  useDeleteSignature,
  useUploadCompanyImage,
  type ImageSlot,
} from "@account/company-settings";
import { Button } from "@ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@ui/card";
import { notify } from "@ui/toaster";

interface ImagePickerProps {
  slot: ImageSlot;
  url: string | null | undefined;
  icon: LucideIcon;
  label: string;
  hint: string;
}

function ImagePicker({ slot, url, icon: Icon, label, hint }: ImagePickerProps) {
  const chooser = useRef<HTMLInputElement>(null);
  const upload = useUploadCompanyImage(slot);
  const remove = useDeleteSignature();
  const title = slot === "logo" ? "Logo" : "Signature";

  const onPick = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    // Reset at once so that picking the same file again fires another change.
    event.target.value = "";
    if (!file) return;
    const problem = imageFileProblem(file);
    if (problem) {
      notify.error(problem);
      return;
    }
    upload.mutate(file, {
      onSuccess: () => notify.success(`${title} uploaded successfully`),
      onError: (error) => notify.error(error.message),
    });
  };

  return (
    <div className="flex items-start gap-4">
      <div className="flex size-20 shrink-0 items-center justify-center overflow-hidden rounded-lg border border-border bg-muted">
        {url ? (
          <img src={url} alt={title} className="size-full object-contain" />
        ) : (
          <Icon aria-hidden className="size-8 text-muted-foreground" />
        )}
      </div>
      <div className="flex flex-col gap-2">
        <input
          ref={chooser}
          type="file"
          accept=".png,.jpg,.jpeg,.webp"
          className="hidden"
          aria-label={`${title} file`}
          onChange={onPick}
        />
        <div className="flex flex-wrap gap-2">
          <Button
            type="button"
            variant="outline"
            disabled={upload.isPending}
            onClick={() => chooser.current?.click()}
          >
            {upload.isPending ? "Uploading..." : label}
          </Button>
          {slot === "signature" && url && (
            <Button
              type="button"
              variant="ghost"
              className="text-destructive"
              disabled={remove.isPending}
              onClick={() =>
                remove.mutate(undefined, {
                  onSuccess: () => notify.success("Signature removed"),
                  onError: (error) => notify.error(error.message),
                })
              }
            >
              Remove
            </Button>
          )}
        </div>
        <p className="text-xs text-muted-foreground">{hint}</p>
      </div>
    </div>
  );
}

/** The "Logo & Signature" card: each image is sent on its own, as soon as it is picked. */
export function CompanyImagesCard({
  logoUrl,
  signatureUrl,
}: {
  logoUrl: string | null | undefined;
  signatureUrl: string | null | undefined;
}) {
  return (
    <Card>
      <CardHeader>
        <CardTitle>Logo &amp; Signature</CardTitle>
        <CardDescription>
          Upload your company logo and digital signature for invoices and documents.
        </CardDescription>
      </CardHeader>
      <CardContent className="grid gap-6 md:grid-cols-2">
        <ImagePicker
          slot="logo"
          url={logoUrl}
          icon={ImageIcon}
          label="Upload Logo"
          hint="PNG, JPG, or WebP. Max 2 MB. Displayed on invoice headers."
        />
        <ImagePicker
          slot="signature"
          url={signatureUrl}
          icon={PenLineIcon}
          label="Upload Signature"
          hint="PNG, JPG, or WebP. Max 2 MB. Used as an authorized signature on invoices."
        />
      </CardContent>
    </Card>
  );
}
