interface AboutDialogProps {
  open: boolean;
  version: string;
  onClose: () => void;
}

/** The About box opened from the host's Help menu. */
export function AboutDialog({ open, version, onClose }: AboutDialogProps) {
  if (!open) return null;
  return (
    <div className="about-backdrop">
      <div role="dialog" aria-modal="true" aria-labelledby="about-title" className="about-dialog">
        <img src="/logos/icon/icon-primary.png" alt="Lumeno" width={64} height={64} />
        <h2 id="about-title">Lumeno</h2>
        <p>Billing, invoicing &amp; accounting for Ghanaian businesses</p>
        <p>Version {version}</p>
        <button type="button" className="button-outline" onClick={onClose}>
          Close
        </button>
      </div>
    </div>
  );
}
