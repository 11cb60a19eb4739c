import { BrowserRouter } from "react-router";
import { AppRoutes } from "@app/routes";
import { ThemeProvider } from "@ui/theme";
import { Toaster } from "@ui/toaster";

export function App() {
  return (
    <ThemeProvider>
      <BrowserRouter>
        <AppRoutes />
      </BrowserRouter>
      <Toaster />
    </ThemeProvider>
  );
}
