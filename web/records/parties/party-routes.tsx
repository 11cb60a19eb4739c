import { Route } from "react-router";
import { PartyDetailPage } from "./party-detail-page";
import { PartyFormPage } from "./party-form-page";
import { PartyGroupFormPage, PartyGroupListPage } from "./party-group-pages";
import { PartyListPage } from "./party-list-page";
import { PartyStatementPage } from "./party-statement-page";

/** The party screens, inside the frame; the route permission table guards them ("ViewParties"). */
export const partyRoutes = (
  <>
    <Route path="/parties" element={<PartyListPage />} />
    <Route path="/parties/new" element={<PartyFormPage />} />
    <Route path="/parties/:id" element={<PartyDetailPage />} />
    <Route path="/parties/:id/edit" element={<PartyFormPage />} />
    <Route path="/parties/:id/statement" element={<PartyStatementPage />} />
  </>
);

/** The party-group screens, for the settings frame ("ManagePartyGroups"). */
export const partyGroupRoutes = (
  <>
    <Route path="/settings/party-groups" element={<PartyGroupListPage />} />
    <Route path="/settings/party-groups/new" element={<PartyGroupFormPage />} />
    <Route path="/settings/party-groups/:id/edit" element={<PartyGroupFormPage />} />
  </>
);
