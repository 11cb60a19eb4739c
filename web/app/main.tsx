import "@app/zod-config";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "@app/app";
import { restoreSession, useAuthStore } from "@api/session";
import { forgetOnSessionChange } from "@app/query-client";
import "@app/app.css";

const container = document.getElementById("root");
if (!container) throw new Error("The page shell has no #root element");

// The signed-in state is loaded (on the desktop, from the host's protected store first) before
// the first screen is shown.
void restoreSession().then(() => {
  forgetOnSessionChange(useAuthStore);
  createRoot(container).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
});
