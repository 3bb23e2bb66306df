// The member's profile page, reached at /w/{workspaceDomain}/profile.
export { ProfilePage } from './ProfilePage';
export { profileTexts } from './texts';
