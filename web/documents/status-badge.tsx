import { Badge } from "@ui/badge";
import { cn } from "@ui/cn";
import { statusLabel, statusTone } from "./document-model";

export function DocumentStatusBadge({ status }: { status: string }) {
  return (
    <Badge variant="outline" className={cn("border-transparent", statusTone(status))}>
      {statusLabel(status)}
    </Badge>
  );
}
