import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "@app/app";
import "@app/app.css";

const container = document.getElementById("root");
if (!container) throw new Error("The page shell has no #root element");

createRoot(container).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
