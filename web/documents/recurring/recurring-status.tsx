import { Badge } from "@ui/badge";

/** "Active" in green, "Paused" in grey. */
export function RecurringStatusBadge({ active }: { active: boolean }) {
  return <Badge variant={active ? "success" : "secondary"}>{active ? "Active" : "Paused"}</Badge>;
}
