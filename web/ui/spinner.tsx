import { Loader2Icon } from "lucide-react";
import { cn } from "@ui/cn";

export function Spinner({ className }: { className?: string }) {
  return <Loader2Icon aria-hidden className={cn("size-6 animate-spin", className)} />;
}
