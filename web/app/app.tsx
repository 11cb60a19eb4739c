import { QueryClientProvider } from "@tanstack/react-query";
import { Tooltip } from "radix-ui";
import { BrowserRouter } from "react-router";
import { queryClient } from "@app/query-client";
import { AppRoutes } from "@app/routes";
import { ConfirmDialogHost } from "@ui/confirm-dialog";
import { ScreenBoundary } from "@ui/error-boundary";
import { ThemeProvider } from "@ui/theme";
import { Toaster } from "@ui/toaster";

/** The providers every screen sits in, outermost first. */
export function App() {
  return (
    <QueryClientProvider client={queryClient}>
      <ThemeProvider>
        <Tooltip.Provider>
          <BrowserRouter>
            {/* The last resort for faults outside the frame's own boundary. */}
            <ScreenBoundary>
              <AppRoutes />
            </ScreenBoundary>
          </BrowserRouter>
          <Toaster />
          <ConfirmDialogHost />
        </Tooltip.Provider>
      </ThemeProvider>
    </QueryClientProvider>
  );
}
