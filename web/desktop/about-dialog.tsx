import { Button } from "@ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@ui/dialog";

interface AboutDialogProps {
  open: boolean;
  version: string;
  onClose: () => void;
}

/** The About box opened from the host's Help menu. */
export function AboutDialog({ open, version, onClose }: AboutDialogProps) {
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      <DialogContent className="max-w-sm" hideClose>
        <DialogHeader className="items-center text-center sm:text-center">
          <img src="/logos/icon/icon-primary.png" alt="Lumeno" width={64} height={64} />
          <DialogTitle>Lumeno</DialogTitle>
          <DialogDescription>
            Billing, invoicing &amp; accounting for Ghanaian businesses
          </DialogDescription>
        </DialogHeader>
        <p className="text-center text-sm text-muted-foreground">Version {version}</p>
        <DialogFooter className="sm:justify-center">
          <Button variant="outline" onClick={onClose}>
            Close
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
