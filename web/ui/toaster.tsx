import { Toaster as Sonner, toast } from "sonner";
import { useTheme } from "@ui/theme";

/** The one toast area of the client; every screen reports outcomes through `notify`. */
export function Toaster() {
  const { resolvedTheme } = useTheme();
  return <Sonner theme={resolvedTheme} richColors closeButton position="bottom-right" />;
}

export const notify = {
  success: (message: string) => toast.success(message),
  error: (message: string) => toast.error(message),
  info: (message: string) => toast.info(message),
};
