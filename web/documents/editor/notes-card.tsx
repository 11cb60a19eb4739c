import { memo } from "react";
import { Card, CardContent } from "@ui/card";
import { Label } from "@ui/input";
import { Switch } from "@ui/switch";
import { RichTextEditor } from "@documents/editor/rich-text-editor";

interface NotesCardProps {
  notes: string;
  terms: string;
  onChange: (changes: { notes?: string; termsAndConditions?: string }) => void;
}

// Memoised: the two text editors need not render again while the lines are being typed.
export const NotesCard = memo(function NotesCard({ notes, terms, onChange }: NotesCardProps) {
  return (
    <Card>
      <CardContent className="grid gap-4 pt-6 md:grid-cols-2">
        <div className="flex flex-col gap-2">
          <Label htmlFor="doc-notes">Notes</Label>
          <RichTextEditor
            id="doc-notes"
            label="Notes"
            value={notes}
            placeholder="Additional notes..."
            onChange={(html) => onChange({ notes: html })}
          />
        </div>
        <div className="flex flex-col gap-2">
          <Label htmlFor="doc-terms">Terms & Conditions</Label>
          <RichTextEditor
            id="doc-terms"
            label="Terms & Conditions"
            value={terms}
            placeholder="Payment terms..."
            onChange={(html) => onChange({ termsAndConditions: html })}
          />
        </div>
      </CardContent>
    </Card>
  );
});

interface FulfillmentCardProps {
  checked: boolean;
  onChange: (checked: boolean) => void;
}

export function FulfillmentCard({ checked, onChange }: FulfillmentCardProps) {
  return (
    <Card>
      <CardContent className="flex items-center justify-between gap-4 pt-6">
        <div className="flex flex-col gap-1">
          <Label htmlFor="doc-fulfillment">Track Collection / Delivery</Label>
          <p className="text-xs text-muted-foreground">
            Enable if the customer will collect items later
          </p>
        </div>
        <Switch id="doc-fulfillment" checked={checked} onCheckedChange={onChange} />
      </CardContent>
    </Card>
  );
}
