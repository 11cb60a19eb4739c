import { PencilIcon, Trash2Icon, type LucideIcon } from "lucide-react";
import type { ReactNode } from "react";
import { Link } from "react-router";
import { Button } from "@ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";
import { cn } from "@ui/cn";

/** A button of a record's page: a link to a page of it, or something done here. */
export interface DetailAction {
  label: string;
  icon: LucideIcon;
  /** Left out when false (Print Barcode for an item without a barcode). */
  shown?: boolean;
  to?: string;
  onClick?: () => void;
  destructive?: boolean;
}

/** The "Edit" link and "Delete" button every record page ends its buttons with. */
export function editAndDelete(editTo: string, onDelete: () => void): DetailAction[] {
  return [
    { label: "Edit", icon: PencilIcon, to: editTo },
    { label: "Delete", icon: Trash2Icon, destructive: true, onClick: onDelete },
  ];
}

/** The record page's buttons, in the order given. */
export function DetailActions({ actions }: { actions: readonly DetailAction[] }) {
  return (
    <div className="flex flex-wrap gap-2">
      {actions
        .filter((action) => action.shown ?? true)
        .map(({ label, icon: Icon, to, onClick, destructive }) =>
          to !== undefined ? (
            <Button key={label} variant="outline" asChild>
              <Link to={to}>
                <Icon />
                {label}
              </Link>
            </Button>
          ) : (
            <Button key={label} variant={destructive ? "destructive" : "outline"} onClick={onClick}>
              <Icon />
              {label}
            </Button>
          ),
        )}
    </div>
  );
}

/** One section of a record's page: a titled card. */
export function DetailSection({
  title,
  children,
  content = "lines",
}: {
  title: string;
  children: ReactNode;
  /** Lines of label and value, running text, or a table from edge to edge. */
  content?: "lines" | "text" | "table";
}) {
  return (
    <Card>
      <CardHeader>
        <CardTitle>{title}</CardTitle>
      </CardHeader>
      <CardContent
        className={cn(
          content === "lines" && "flex flex-col gap-1 text-sm",
          content === "text" && "whitespace-pre-wrap text-sm",
          content === "table" && "p-0",
        )}
      >
        {children}
      </CardContent>
    </Card>
  );
}

/** A section of running text (notes, a description), left out when there is none. */
export function TextSection({ title, text }: { title: string; text: string | null | undefined }) {
  if (!text) return null;
  return (
    <DetailSection title={title} content="text">
      {text}
    </DetailSection>
  );
}
