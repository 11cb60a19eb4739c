import type { ReactNode } from "react";
import { Card, CardContent, CardHeader } from "@ui/card";
import { useTheme } from "@ui/theme";

/** The centred card with the full logo that the sign-in and company screens share. */
export function AuthCard({ subtitle, children }: { subtitle: ReactNode; children: ReactNode }) {
  const { resolvedTheme } = useTheme();
  return (
    <div className="flex min-h-screen items-center justify-center bg-muted/40 p-4">
      <Card className="w-full max-w-md">
        <CardHeader className="items-center text-center">
          <img
            src={`/logos/full/logo-${resolvedTheme}.png`}
            alt="Lumeno"
            className="h-10 self-center"
          />
          <div className="text-sm text-muted-foreground">{subtitle}</div>
        </CardHeader>
        <CardContent>{children}</CardContent>
      </Card>
    </div>
  );
}

export function ErrorBox({ message }: { message: string | null }) {
  if (!message) return null;
  return (
    <div
      role="alert"
      className="mb-4 rounded-md border border-red-200 bg-red-50 p-3 text-sm text-red-700 dark:border-red-900 dark:bg-red-950 dark:text-red-200"
    >
      {message}
    </div>
  );
}
